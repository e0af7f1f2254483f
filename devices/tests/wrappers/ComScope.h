// Each test runs in a single-threaded apartment of its own, as the
// program's user-interface thread does.
#pragma once

#include <gtest/gtest.h>
#include <objbase.h>

class ComTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(SUCCEEDED(CoInitializeEx(NULL, COINIT_APARTMENTTHREADED))); }
    void TearDown() override { CoUninitialize(); }
};

template <class T>
struct ComPtr {
    T* p = NULL;
    ComPtr() = default;
    ComPtr(const ComPtr&) = delete;
    ~ComPtr() { if (p) p->Release(); }
    T** operator&() { return &p; }
    T* operator->() const { return p; }
    operator T*() const { return p; }
};
