#pragma once
// The shared state's invariants hold after the handlers a test drove.
#include <gtest/gtest.h>

#include "mainwindow/invariants.h"

// state: the MainState; conn: the content connection the table references
// are checked against (nullptr: not checked).
#define EXPECT_INVARIANTS(state, conn)                                     \
  do {                                                                     \
    const QStringList broken = mainwindow::checkInvariants((state), (conn)); \
    EXPECT_TRUE(broken.isEmpty()) << broken.join("; ").toStdString();      \
  } while (0)
