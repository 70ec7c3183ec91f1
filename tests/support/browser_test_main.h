#pragma once

// The entry point of a QtTest program that opens the mailbox window's browser view.
#include <QApplication>
#include <QtTest>

#if defined(__SANITIZE_ADDRESS__)
// The browser engine frees some of its own objects through a base type of another size; that check
// would stop the run inside the engine, so it is off for the programs that include this file.
extern "C" const char* __asan_default_options() { return "new_delete_type_mismatch=0"; }
#endif

// As in the program, the mailbox window sets up OpenGL sharing for the browser view itself.
#define KAVELIN_BROWSER_TEST_MAIN(TestClass) \
  int main(int argc, char** argv) {          \
    QApplication app(argc, argv);            \
    TestClass test;                          \
    return QTest::qExec(&test, argc, argv);  \
  }
