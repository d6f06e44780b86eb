# Every third-party dependency is a Debian package; a missing one stops the configure step
# with the name of the package to install.
find_package(PkgConfig QUIET)
if(NOT PkgConfig_FOUND)
  message(FATAL_ERROR "pkg-config not found: install the Debian package 'pkg-config'")
endif()

macro(qn_require_package found debian_package)
  if(NOT ${found})
    message(FATAL_ERROR "Missing dependency: install the Debian package '${debian_package}'")
  endif()
endmacro()

find_package(Threads REQUIRED)

find_package(Boost 1.81 QUIET CONFIG COMPONENTS thread chrono log log_setup filesystem system serialization program_options)
qn_require_package(Boost_FOUND libboost1.81-all-dev)

find_package(fmt QUIET CONFIG)
qn_require_package(fmt_FOUND libfmt-dev)

find_package(spdlog QUIET CONFIG)
qn_require_package(spdlog_FOUND libspdlog-dev)
# One spdlog for the whole tree (two would mean two registries). Under ThreadSanitizer it is
# compiled in, so that its locking is instrumented too; elsewhere the packaged library keeps
# the header cost of every logging source small.
if("thread" IN_LIST QN_SANITIZE)
  set(QN_SPDLOG spdlog::spdlog_header_only)
else()
  set(QN_SPDLOG spdlog::spdlog)
endif()

find_package(pugixml QUIET CONFIG)
qn_require_package(pugixml_FOUND libpugixml-dev)

pkg_check_modules(LIBZIP QUIET IMPORTED_TARGET libzip)
qn_require_package(LIBZIP_FOUND libzip-dev)
# The deflate libzip runs, called alone where only the size of its archive is needed.
pkg_check_modules(ZLIB QUIET IMPORTED_TARGET zlib)
qn_require_package(ZLIB_FOUND zlib1g-dev)
pkg_check_modules(LIBSOCKETCAN QUIET IMPORTED_TARGET libsocketcan)
qn_require_package(LIBSOCKETCAN_FOUND libsocketcan-dev)
pkg_check_modules(LIBUDEV QUIET IMPORTED_TARGET libudev)
qn_require_package(LIBUDEV_FOUND libudev-dev)
pkg_check_modules(LIBCAP QUIET IMPORTED_TARGET libcap)
qn_require_package(LIBCAP_FOUND libcap-dev)
pkg_check_modules(LIBSYSTEMD QUIET IMPORTED_TARGET libsystemd)
qn_require_package(LIBSYSTEMD_FOUND libsystemd-dev)

find_package(GTest QUIET CONFIG)
qn_require_package(GTest_FOUND "libgtest-dev libgmock-dev")

find_package(benchmark QUIET CONFIG)
qn_require_package(benchmark_FOUND libbenchmark-dev)

# expat and libxml2 are the strict XML parsers that tests and fuzz harnesses read every print
# with; the product links neither.
pkg_check_modules(EXPAT QUIET IMPORTED_TARGET expat)
qn_require_package(EXPAT_FOUND libexpat1-dev)
find_package(LibXml2 QUIET)
qn_require_package(LibXml2_FOUND libxml2-dev)

# OpenSSL is only the baseline some benchmarks compare against.
find_package(OpenSSL QUIET)
qn_require_package(OpenSSL_FOUND libssl-dev)
