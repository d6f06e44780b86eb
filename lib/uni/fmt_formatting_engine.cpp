/*
 * Holds the one instantiation that the header's extern template declaration relies on.
 */
#include "uni/fmt_formatting_engine.h"

template void fmt::detail::vformat_to<char>(fmt::detail::buffer<char>&, fmt::string_view, fmt::format_args,
                                            fmt::detail::locale_ref);
