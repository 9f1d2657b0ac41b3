#pragma once

#include <QString>
#include <QTest>

// A run on a CI machine (CI=true), where tools/dev.sh has installed every tool and library the
// suite uses and the runner has root, FUSE and tmpfs mounts.
inline bool runsInCi()
{
    return qEnvironmentVariable("CI") == QLatin1String("true");
}

// Skips for something missing on this machine; where CI provides it, its absence is the fault, so
// the test fails instead of passing unseen.
#define SKIP_UNLESS_CI(reason)                                                                                   \
    do {                                                                                                         \
        const QString missing_ = (reason);                                                                       \
        if (runsInCi())                                                                                          \
            QFAIL(qPrintable(QStringLiteral("CI provides this, yet it is missing: ") + missing_));               \
        QSKIP(qPrintable(missing_));                                                                             \
    } while (false)
