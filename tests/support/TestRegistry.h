#pragma once

#include <QObject>

#include <functional>
#include <memory>

// Lets several Qt Test classes share one executable: each registers itself, the main runs all.
namespace testing {
using TestFactory = std::function<std::unique_ptr<QObject>()>;
bool registerTest(TestFactory factory);
int runAllTests(int argc, char** argv);
} // namespace testing

#define REVISIT_TEST(Class)                                                                     \
    static const bool revisitRegistered_##Class =                                              \
        ::testing::registerTest([] { return std::unique_ptr<QObject>(new Class); });
