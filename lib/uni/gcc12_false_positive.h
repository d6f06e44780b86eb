#pragma once

// GCC 12, optimising, reports overlapping copies (-Wrestrict) inside the std::string code it
// inlines where a short literal is assigned or prepended to a string, on paths that cannot run.
// The release tree treats warnings as errors, so such a statement is wrapped, with its reason
// on the opening line:
//
//     QN_GCC12_FALSE_POSITIVE("-Wrestrict") // a literal assigned cannot overlap the string
//     out = "A";
//     QN_GCC12_FALSE_POSITIVE_END
//
// Only that warning, only there, only for GCC 12; other compilers see nothing.

#if defined(__GNUC__) && !defined(__clang__) && __GNUC__ == 12
#define QN_GCC12_PRAGMA(text) _Pragma(#text)
#define QN_GCC12_FALSE_POSITIVE(warning) _Pragma("GCC diagnostic push") QN_GCC12_PRAGMA(GCC diagnostic ignored warning)
#define QN_GCC12_FALSE_POSITIVE_END _Pragma("GCC diagnostic pop")
#else
#define QN_GCC12_FALSE_POSITIVE(warning)
#define QN_GCC12_FALSE_POSITIVE_END
#endif
