# Resources built into the application: the asset catalogue (colours and images), the font and
# the message table. Included from Orvane_Quil/CMakeLists.txt, so the targets are in scope here.
set(orvane_resources_dir ${PROJECT_SOURCE_DIR}/resources)

# Colours and images, under :/assets.
file(GLOB orvane_asset_images CONFIGURE_DEPENDS ${orvane_resources_dir}/Assets/images/*.svg)
qt_add_resources(orvane_app orvane_assets
    PREFIX /assets
    BASE ${orvane_resources_dir}/Assets
    FILES ${orvane_resources_dir}/Assets/colors.json ${orvane_asset_images})

# The font comes from the system package and is copied into the build, never into the repository.
find_file(ORVANE_ROBOTO_LIGHT Roboto-Light.ttf
    PATHS /usr/share/fonts/truetype/roboto/unhinted/RobotoTTF /usr/share/fonts/truetype/roboto
    NO_DEFAULT_PATH)
if(NOT ORVANE_ROBOTO_LIGHT)
  message(FATAL_ERROR "Roboto-Light.ttf not found: install fonts-roboto-unhinted")
endif()
set(orvane_font_copy ${CMAKE_CURRENT_BINARY_DIR}/fonts/Roboto-Light.ttf)
add_custom_command(OUTPUT ${orvane_font_copy}
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${ORVANE_ROBOTO_LIGHT} ${orvane_font_copy}
    DEPENDS ${ORVANE_ROBOTO_LIGHT}
    VERBATIM)
set_source_files_properties(${orvane_font_copy} PROPERTIES QT_RESOURCE_ALIAS Roboto-Light.ttf)
qt_add_resources(orvane_app orvane_fonts PREFIX /assets/fonts FILES ${orvane_font_copy})

# The message table: ID-based Linguist texts compiled to .qm and embedded under :/i18n.
set(orvane_ts_files ${orvane_resources_dir}/translations/orvane_en.ts
    ${orvane_resources_dir}/translations/orvane_sl.ts)
qt_add_lrelease(orvane_app
    TS_FILES ${orvane_ts_files}
    QM_FILES_OUTPUT_VARIABLE orvane_qm_files
    OPTIONS -idbased -silent)
qt_add_resources(orvane_app orvane_translations
    PREFIX /i18n
    BASE ${CMAKE_CURRENT_BINARY_DIR}
    FILES ${orvane_qm_files})
