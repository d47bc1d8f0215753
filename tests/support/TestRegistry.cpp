#include "TestRegistry.h"

#include <QMetaMethod>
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

// True when the class has every test function named on the command line (or none are named).
static bool hasNamedFunctions(const QObject* test, int argc, char** argv)
{
    const QMetaObject* meta = test->metaObject();
    for (int i = 1; i < argc; ++i) {
        if (argv[i][0] == '-')
            return true; // options: leave the choice to Qt Test
        const QByteArray name = QByteArray(argv[i]).split(':').first();
        bool found = false;
        for (int m = meta->methodOffset(); m < meta->methodCount() && !found; ++m)
            found = meta->method(m).name() == name;
        if (!found)
            return false;
    }
    return true;
}

int runAllTests(int argc, char** argv)
{
    int failed = 0;
    for (const TestFactory& make : factories()) {
        std::unique_ptr<QObject> test = make();
        if (!hasNamedFunctions(test.get(), argc, argv))
            continue;
        failed += QTest::qExec(test.get(), argc, argv) != 0 ? 1 : 0;
    }
    return failed == 0 ? 0 : 1;
}

} // namespace testing
