#pragma once
// A fresh kelo.db (the tables and the user "admin" with the password "pw") in a
// temporary home.
#include "setup.h"

#include "support/testutil.h"

#include <gtest/gtest.h>

namespace kelo::test {

inline QString createDatabaseIn(const TempHome& home)
{
    setup::SetupOptions options;
    options.folder = home.path();
    options.password = QStringLiteral("pw");
    options.strength = password::Strength::Minimum;
    const setup::SetupResult made = setup::createDatabase(options);
    EXPECT_TRUE(made.ok) << qPrintable(made.error);
    return made.ok ? made.databasePath : QString();
}

} // namespace kelo::test
