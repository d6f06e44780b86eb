// fmt's formatting engine (detail::vformat_to<char>), which fmt::format_to, fmt::vformat_to_n
// and spdlog's logger reach, compiled once, in fmt_formatting_engine.cpp, instead of in every
// batch that formats. The sanitized trees' precompiled headers carry this declaration: there
// the engine and the writers it calls, copied into eighty-odd batches, were over half of the
// code generated for the libraries and a quarter of their compile time. The packaged fmt
// library holds the engine too, but under gcc's name for it, which clang spells apart.
#pragma once

#include <fmt/format.h>

extern template void fmt::detail::vformat_to<char>(fmt::detail::buffer<char>&, fmt::string_view, fmt::format_args,
                                                   fmt::detail::locale_ref);
