// <regex> for tests. gcc's optimiser reports a false maybe-uninitialized warning
// inside libstdc++'s regex under the sanitizers; it is silenced for the header only.
#ifndef ZELTESTREGEX_HPP
#define ZELTESTREGEX_HPP

#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <regex>
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

#endif
