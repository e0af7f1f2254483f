// The load monitor on the system's performance counters. Wine's PDH has a
// processor counter (a fixed value) and no memory counter: the memory
// reading is the program's "cannot be read" value there.
#include <gtest/gtest.h>
#include "SystemLoadMonitor.h"

TEST(SystemLoadMonitor, ReadsNothingWhileClosed) {
    CSystemLoadMonitor monitor;
    EXPECT_FALSE(monitor.IsOpen());
    EXPECT_EQ(0, monitor.GetCpuPercent());
    EXPECT_EQ(0, monitor.GetMemoryPercent());
    EXPECT_EQ(-1, monitor.AddCounter("\\Processor(_Total)\\% Processor Time"));
}

TEST(SystemLoadMonitor, OpensBothCountersAndReadsPercentages) {
    CSystemLoadMonitor monitor;
    ASSERT_TRUE(monitor.Open());
    EXPECT_EQ(0, monitor.m_nProcessorId);
    // The first processor reading may have no value yet (Windows' rate
    // counter needs two collections and reads -999 at first; Wine's is a
    // fixed value, readable at once); later ones have one.
    int nFirst = monitor.GetCpuPercent();
    EXPECT_TRUE(nFirst == CSystemLoadMonitor::kUnreadable || (nFirst >= 0 && nFirst <= 100)) << nFirst;
    Sleep(50);
    for (int i = 0; i < 3; ++i) {
        int n = monitor.GetCpuPercent();
        EXPECT_GE(n, 0);
        EXPECT_LE(n, 100);
    }
    int nMemory = monitor.GetMemoryPercent();
    if (monitor.m_nMemoryId < 0) {
        EXPECT_EQ(CSystemLoadMonitor::kUnreadable, nMemory);
        EXPECT_EQ(1, monitor.GetCounterCount());
    } else {
        EXPECT_EQ(1, monitor.m_nMemoryId);
        EXPECT_TRUE(nMemory == CSystemLoadMonitor::kUnreadable || (nMemory >= 0 && nMemory <= 100)) << nMemory;
    }
}

TEST(SystemLoadMonitor, RingKeepsTheLastTwentyRawValues) {
    CSystemLoadMonitor monitor;
    ASSERT_TRUE(monitor.Open());
    ASSERT_EQ(0, monitor.m_nProcessorId);
    EXPECT_EQ(0, monitor.GetSampleCount(0));
    int nReadings = 0;
    for (int i = 0; i < 25; ++i)
        if (monitor.GetCpuPercent() != CSystemLoadMonitor::kUnreadable) ++nReadings;
    EXPECT_GE(nReadings, 24);
    EXPECT_EQ(20, monitor.GetSampleCount(0));
    EXPECT_EQ(-1, monitor.GetSampleCount(7));
}

TEST(SystemLoadMonitor, SecondOpenAddsNothingAndClosingTwiceIsHarmless) {
    CSystemLoadMonitor monitor;
    ASSERT_TRUE(monitor.Open());
    int nCounters = monitor.GetCounterCount();
    EXPECT_GE(nCounters, 1);
    EXPECT_TRUE(monitor.Open());
    EXPECT_EQ(nCounters, monitor.GetCounterCount());
    monitor.Close();
    monitor.Close();
    EXPECT_FALSE(monitor.IsOpen());
    EXPECT_EQ(0, monitor.GetCounterCount());
    EXPECT_EQ(0, monitor.GetCpuPercent());
    EXPECT_EQ(0, monitor.GetMemoryPercent());
    // Open again: new counters with the next ids.
    ASSERT_TRUE(monitor.Open());
    EXPECT_EQ(nCounters, monitor.m_nProcessorId);
}

TEST(SystemLoadMonitor, CounterThatDoesNotExistIsNotAdded) {
    CSystemLoadMonitor monitor;
    ASSERT_TRUE(monitor.Open());
    int nNext = monitor.GetCounterCount();
    EXPECT_EQ(-1, monitor.AddCounter("\\No Such Object\\No Counter"));
    EXPECT_EQ(nNext, monitor.GetCounterCount());
}
