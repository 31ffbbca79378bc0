// A fixture for tests that run once with the plain loops and once with the
// AVX2 forms (skipped where the processor has none):
//   class MyForms : public EachVectorPath {};
//   INSTANTIATE_TEST_SUITE_P(Paths, MyForms, EveryVectorPath(), VectorPathName);
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "imaging/vector_path.h"

class EachVectorPath : public ::testing::TestWithParam<VectorPath> {
   protected:
    void SetUp() override {
        if (GetParam() == VectorPath::kAvx2 && BestVectorPath() != VectorPath::kAvx2) {
            GTEST_SKIP() << "this processor has no AVX2";
        }
        SetVectorPath(GetParam());
    }
    void TearDown() override { SetVectorPath(BestVectorPath()); }
};

inline ::testing::internal::ParamGenerator<VectorPath> EveryVectorPath() {
    return ::testing::Values(VectorPath::kPlain, VectorPath::kAvx2);
}

inline std::string VectorPathName(const ::testing::TestParamInfo<VectorPath>& info) {
    return info.param == VectorPath::kAvx2 ? "Avx2" : "Plain";
}
