#pragma once

#include <QObject>

#include <functional>
#include <memory>

// Lets several Qt Test classes share one executable: each registers itself under its class name.
// `tst_x TestClass [Qt Test arguments]` runs that class alone (one CTest entry per class);
// without a class name first, every class runs in turn.
namespace testing {
using TestFactory = std::function<std::unique_ptr<QObject>()>;
bool registerTest(const char* className, TestFactory factory);
int runTests(int argc, char** argv);
} // namespace testing

#define REVISIT_TEST(Class)                                                                                            \
    static const bool revisitRegistered_##Class =                                                                      \
        ::testing::registerTest(#Class, [] { return std::unique_ptr<QObject>(new Class); });
