# Two commands for a newcomer: `make run` and `make test`. Both install what is missing,
# configure, build, and then run.
PRESET ?= default
BUILD_DIR := $(if $(filter default,$(PRESET)),build,build-$(PRESET))
JOBS ?= $(shell nproc)
# ccache keys on paths relative to the checkout, so another clone reuses the cache.
export CCACHE_BASEDIR := $(CURDIR)
export CCACHE_NOHASHDIR := 1

.PHONY: all deps configure build run test package test-asan bench bench-startup fuzz format clean tidy

all: build

deps:
	@scripts/install-deps

configure: deps
	@if [ ! -f $(BUILD_DIR)/build.ninja ]; then cmake --preset $(PRESET); fi

build: configure
	cmake --build --preset $(PRESET) -j $(JOBS)

run: build
	scripts/run-dev $(BUILD_DIR)/bin/orvane-quil $(ARGS)

test: build
	ctest --preset $(PRESET) -j $(JOBS)

# The Debian package, put in the checkout: `sudo apt install ./orvane-quil_*.deb`.
package: build
	cd $(BUILD_DIR) && cpack -B $(CURDIR)/$(BUILD_DIR)/package
	cp $(BUILD_DIR)/package/orvane-quil_*.deb .
	@ls orvane-quil_*.deb

test-asan:
	$(MAKE) test PRESET=asan

bench: build
	@for b in $(BUILD_DIR)/bin/bench_*; do echo "== $$b"; $$b; done

# The app's start-up against a minimal Qt window of the same size, under a private Xvfb with the
# development backend running; BENCH_ARGS e.g. "--rounds 20 --secret-store silent".
bench-startup: configure
	cmake --build --preset $(PRESET) -j $(JOBS) --target orvane-quil orvane_camera orvane_keychain orvane-devserver \
	  startup_minimal silent_secret_service
	scripts/bench-startup --build $(BUILD_DIR) $(BENCH_ARGS)

# libFuzzer targets (clang, own build folder): each runs FUZZ_SECONDS on its corpus, which starts
# from the committed seeds in fuzz/corpus; crash inputs land in build-fuzz/artifacts.
FUZZ_SECONDS ?= 60
FUZZ_TARGETS ?= decoding error_reply redaction
fuzz:
	@scripts/install-deps fuzz
	@if [ ! -f build-fuzz/build.ninja ]; then \
	  cmake -S fuzz -B build-fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ \
	    -DCMAKE_BUILD_TYPE=RelWithDebInfo; fi
	cmake --build build-fuzz -j $(JOBS)
	@for t in $(FUZZ_TARGETS); do \
	  mkdir -p build-fuzz/corpus/$$t build-fuzz/artifacts; \
	  echo "== fuzz_$$t for $(FUZZ_SECONDS) s"; \
	  build-fuzz/fuzz_$$t build-fuzz/corpus/$$t fuzz/corpus -dict=fuzz/json.dict \
	    -max_total_time=$(FUZZ_SECONDS) -artifact_prefix=build-fuzz/artifacts/$$t- \
	    -print_final_stats=1 || exit 1; \
	done

# Static analysis (the root .clang-tidy) of our sources, from the build folder's compilation
# database; the build comes first because the screens include generated headers. Slow, so not
# part of `make test`.
tidy: build
	run-clang-tidy -quiet -p $(BUILD_DIR) -j $(JOBS) \
	  '^$(CURDIR)/(kit|Orvane_Quil|devserver|tests|bench)/.*\.cpp$$'

format:
	git ls-files '*.cpp' '*.h' | xargs clang-format -i

clean:
	rm -rf build build-*
