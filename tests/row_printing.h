// Test rows show by their Name (or Case) in gtest's listings and failure messages,
// instead of as raw bytes. For rows declared in a test file's unnamed
// namespace, which is this one too, so argument-dependent lookup finds it.
#pragma once

#include <ostream>

namespace {

template <class Row>
requires requires(const Row& row, std::ostream& out) { out << row.Name; }
[[maybe_unused]] void PrintTo(const Row& row, std::ostream* out) { *out << row.Name; }

template <class Row>
requires requires(const Row& row, std::ostream& out) { out << row.Case; }
[[maybe_unused]] void PrintTo(const Row& row, std::ostream* out) { *out << row.Case; }

} // namespace
