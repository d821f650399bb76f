# Settings of the build: the service's address, the store id, the field-key seed and the kits' keys.
# They are cache variables so that a release build sets them on the command line; the program reads
# them from one generated header.
set(VANTOREL_BASE_URL "http://127.0.0.1:8080" CACHE STRING "Base URL of the exchange community service (scheme and host, no path)")
set(VANTOREL_APP_STORE_ID "0" CACHE STRING "Store id of the rate entry")
set(VANTOREL_APP_STORE_HOST "itunes.apple.com" CACHE STRING "Host of the store page that the rate entry opens")
# The seed of the default field key when nobody is signed in: 32 letters and digits that the service
# shares. This one is the project's own, shared with the sample service; a build for another service
# sets that service's seed (README.md).
set(VANTOREL_DEFAULT_KEY_SEED "xevAxyTuRGfHMwHYXPU5QnsJTJmIsbcM")
set(VANTOREL_KEY_SEED "${VANTOREL_DEFAULT_KEY_SEED}" CACHE STRING "Seed of the default field key when nobody is signed in (32 letters and digits)")
if(VANTOREL_KEY_SEED STREQUAL "")
  # A build folder configured when the seed had no default still holds the empty text.
  set(VANTOREL_KEY_SEED "${VANTOREL_DEFAULT_KEY_SEED}" CACHE STRING "Seed of the default field key when nobody is signed in (32 letters and digits)" FORCE)
endif()
if(NOT VANTOREL_KEY_SEED MATCHES "^[A-Za-z0-9]+$")
  message(FATAL_ERROR "VANTOREL_KEY_SEED must be letters and digits only (the service's seed, 32 of them)")
endif()
string(LENGTH "${VANTOREL_KEY_SEED}" _vantorel_seed_length)
if(NOT _vantorel_seed_length EQUAL 32)
  message(FATAL_ERROR "VANTOREL_KEY_SEED must be 32 letters and digits, as the service's seed is; it has ${_vantorel_seed_length}")
endif()
set(VANTOREL_PUSH_APP_KEY "" CACHE STRING "Application key of the push kit")
set(VANTOREL_SHARE_APP_KEY "" CACHE STRING "Application key of the share kit")
set(VANTOREL_WECHAT_APP_ID "" CACHE STRING "WeChat application id")
set(VANTOREL_WECHAT_APP_SECRET "" CACHE STRING "WeChat application secret")
set(VANTOREL_QQ_APP_ID "" CACHE STRING "QQ login kit application id")
set(VANTOREL_SINA_REDIRECT_URL "" CACHE STRING "Sina Weibo redirect URL")
set(VANTOREL_BUNDLE_IDENTIFIER "com.vantorel.client" CACHE STRING "Bundle identifier")
set(VANTOREL_BUNDLE_VERSION "${PROJECT_VERSION}" CACHE STRING "CFBundleVersion")
set(VANTOREL_SHORT_VERSION "${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}" CACHE STRING "CFBundleShortVersionString")

configure_file(${CMAKE_CURRENT_LIST_DIR}/BuildConfig.h.in ${CMAKE_BINARY_DIR}/generated/BuildConfig.h @ONLY)

# The programs of a build find the project's resources through a link in the build folder
# (platform::Bundle::projectResourcePath), so that nothing compiled names where the source lies and a
# clone elsewhere reuses the objects ccache keeps.
if(NOT PROJECT_BINARY_DIR STREQUAL PROJECT_SOURCE_DIR)
  file(CREATE_LINK ${PROJECT_SOURCE_DIR}/resources ${PROJECT_BINARY_DIR}/resources SYMBOLIC)
endif()
