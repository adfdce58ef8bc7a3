// Names each case of a parameterised test after its `name` field, so that a failure and ctest's
// list say which row of a table it is, the same in every build.
#pragma once

#include <gtest/gtest.h>

#include <string>

namespace fenmoor::testing {

struct Case_name {
    template <class Case>
    std::string operator()(const ::testing::TestParamInfo<Case>& tested) const {
        return tested.param.name;
    }
};

}  // namespace fenmoor::testing
