// Test rows show by their Name in gtest's listings, failure messages and test
// names, instead of as raw bytes.
#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>

template <class Row>
concept NamedRow = requires(const Row& row, std::ostream& out) {
    out << row.Name;
};

// Argument-dependent lookup finds it for rows at namespace scope, and through
// the using-declaration below for rows in a test file's unnamed namespace.
template <NamedRow Row>
void PrintTo(const Row& row, std::ostream* out) {
    *out << row.Name;
}

namespace {
using ::PrintTo;
} // namespace

// Names a parameterised case after its row.
struct RowName {
    template <NamedRow Row>
    std::string operator()(const testing::TestParamInfo<Row>& info) const {
        return info.param.Name;
    }
};
