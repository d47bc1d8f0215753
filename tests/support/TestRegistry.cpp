#include "TestRegistry.h"

#include <QByteArray>
#include <QMetaMethod>
#include <QTest>

#include <cstdio>
#include <vector>

namespace testing {

namespace {

struct RegisteredTest {
    QByteArray className;
    TestFactory make;
};

std::vector<RegisteredTest>& registered()
{
    static std::vector<RegisteredTest> all;
    return all;
}

// True when the class has every test function named on the command line (or none are named).
bool hasNamedFunctions(const QObject* test, int argc, char** argv)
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

const RegisteredTest* findClass(const char* name)
{
    for (const RegisteredTest& test : registered()) {
        if (test.className == name)
            return &test;
    }
    return nullptr;
}

} // namespace

bool registerTest(const char* className, TestFactory factory)
{
    registered().push_back({QByteArray(className), std::move(factory)});
    return true;
}

int runTests(int argc, char** argv)
{
    // A PascalCase first argument names a class; test functions are lowerCamelCase.
    if (argc > 1 && argv[1][0] >= 'A' && argv[1][0] <= 'Z') {
        const RegisteredTest* chosen = findClass(argv[1]);
        if (!chosen) {
            std::fprintf(stderr, "%s: no test class %s here; the classes are:", argv[0], argv[1]);
            for (const RegisteredTest& test : registered())
                std::fprintf(stderr, " %s", test.className.constData());
            std::fprintf(stderr, "\n");
            return 2;
        }
        std::vector<char*> rest(argv, argv + argc);
        rest.erase(rest.begin() + 1);
        std::unique_ptr<QObject> test = chosen->make();
        return QTest::qExec(test.get(), int(rest.size()), rest.data()) != 0 ? 1 : 0;
    }
    int failed = 0;
    for (const RegisteredTest& registeredTest : registered()) {
        std::unique_ptr<QObject> test = registeredTest.make();
        if (!hasNamedFunctions(test.get(), argc, argv))
            continue;
        failed += QTest::qExec(test.get(), argc, argv) != 0 ? 1 : 0;
    }
    return failed == 0 ? 0 : 1;
}

} // namespace testing
