/*
 * Mounts a bindfs view of a new backing folder under a given parent for a test, and unmounts it
 * when the object goes away. The constructor records the first missing requirement in whyNot()
 * instead of failing hard, so the test can skip; only a mount that succeeded is unmounted later.
 */
#pragma once

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include <unistd.h>

// A FUSE view (bindfs) of a folder of its own, made under `parent` and unmounted with its owner.
class BindfsView
{
public:
    BindfsView(const QString &parent, const QStringList &options = {})
        : m_backing(parent + QStringLiteral("/backing")), m_view(parent + QStringLiteral("/view"))
    {
        // Without root or the bindfs program, no folders are made at all.
        if (::geteuid() != 0 || QStandardPaths::findExecutable(QStringLiteral("bindfs")).isEmpty()) {
            m_whyNot = QStringLiteral("needs root and bindfs (package bindfs)");
        } else if (!QDir().mkpath(m_backing) || !QDir().mkpath(m_view)) {
            m_whyNot = QStringLiteral("cannot make the folders under %1").arg(parent);
        } else if (QProcess::execute(QStringLiteral("bindfs"), options + QStringList{m_backing, m_view}) != 0) {
            m_whyNot = QStringLiteral("no FUSE here (/dev/fuse)");
        } else {
            m_mounted = true;
        }
    }
    ~BindfsView()
    {
        // Tries the FUSE unmount first and falls back to umount only when that fails.
        if (m_mounted && QProcess::execute(QStringLiteral("fusermount3"), {QStringLiteral("-u"), m_view}) != 0)
            QProcess::execute(QStringLiteral("umount"), {m_view});
    }
    // Copies are deleted so that each mount is unmounted once.
    BindfsView(const BindfsView &) = delete;
    BindfsView &operator=(const BindfsView &) = delete;

    // Empty once mounted; else why not, for the test's skip.
    QString whyNot() const { return m_whyNot; }
    QString backing() const { return m_backing; }
    QString view() const { return m_view; }

private:
    QString m_backing;
    QString m_view;
    QString m_whyNot;
    bool m_mounted = false;
};
