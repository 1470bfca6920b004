#pragma once

// Runs the npm test tools under tools/interop (polars, DuckDB) from the tests.

#include <QJsonDocument>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

namespace app_test {

// Runs `node tools/interop/<script> args...`; returns an empty string on success, else what failed.
inline QString run_node_tool(const QString& script, const QStringList& args)
{
    const QString node = QStandardPaths::findExecutable(QStringLiteral("node"));
    if (node.isEmpty())
        return QStringLiteral("node is not installed");
    QProcess process;
    process.setWorkingDirectory(QStringLiteral(ORVINDA_SOURCE_DIR "/tools"));
    process.start(node, QStringList{QStringLiteral(ORVINDA_SOURCE_DIR "/tools/interop/") + script}
                            + args);
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit
        || process.exitCode() != 0)
        return QStringLiteral("%1 failed: %2")
            .arg(script, QString::fromUtf8(process.readAllStandardError()));
    return {};
}

}  // namespace app_test
