# One place for the warning set, the sanitizer flags and the debug-information form, applied to every
# target of ours.
add_library(vt_options INTERFACE)
target_compile_options(vt_options INTERFACE -Wall -Wextra -Wpedantic -Wshadow=local -Wnon-virtual-dtor
                                            -Woverloaded-virtual -Wno-missing-field-initializers)
if(VANTOREL_WERROR)
  target_compile_options(vt_options INTERFACE -Werror)
endif()
target_compile_definitions(vt_options INTERFACE QT_NO_KEYWORDS)
if(VANTOREL_SANITIZE)
  target_compile_options(vt_options INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer
                                              -fno-sanitize-recover=undefined)
  target_link_options(vt_options INTERFACE -fsanitize=address,undefined)
endif()
# Debug information is written compressed: a build folder takes about half the disk, and debuggers and
# the sanitizers' symbolizer read it as they read plain sections.
target_compile_options(vt_options INTERFACE $<$<CONFIG:Debug,RelWithDebInfo>:-gz>)
target_link_options(vt_options INTERFACE $<$<CONFIG:Debug,RelWithDebInfo>:-gz>)
