#include "TestRegistry.h"

#include <QTest>

#include <vector>

namespace testing {

static std::vector<TestFactory>& factories()
{
    static std::vector<TestFactory> all;
    return all;
}

bool registerTest(TestFactory factory)
{
    factories().push_back(std::move(factory));
    return true;
}

int runAllTests(int argc, char** argv)
{
    int failed = 0;
    for (const TestFactory& make : factories()) {
        std::unique_ptr<QObject> test = make();
        failed += QTest::qExec(test.get(), argc, argv) != 0 ? 1 : 0;
    }
    return failed == 0 ? 0 : 1;
}

} // namespace testing
