# Two commands for a newcomer: `make run` and `make test`. Both install what is missing,
# configure, build, and then run.
PRESET ?= default
BUILD_DIR := $(if $(filter default,$(PRESET)),build,build-$(PRESET))
JOBS ?= $(shell nproc)
# ccache keys on paths relative to the checkout, so another clone reuses the cache.
export CCACHE_BASEDIR := $(CURDIR)
export CCACHE_NOHASHDIR := 1

.PHONY: all deps configure build run test test-asan bench format clean tidy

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

test-asan:
	$(MAKE) test PRESET=asan

bench: build
	@for b in $(BUILD_DIR)/bin/bench_*; do echo "== $$b"; $$b; done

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
