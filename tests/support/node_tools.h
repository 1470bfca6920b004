#pragma once

// Runs the npm test tools under tools/interop (polars, DuckDB, hyparquet) from the tests.

#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

namespace node_tools {

// The folder holding package.json and node_modules of the test tools.
inline QString tools_dir()
{
    return QStringLiteral(ORVINDA_SOURCE_DIR "/tools");
}

// Runs `node tools/interop/<script> args...`; returns an empty string on success, else what failed.
inline QString run_node_tool(const QString& script, const QStringList& args)
{
    const QString node = QStandardPaths::findExecutable(QStringLiteral("node"));
    if (node.isEmpty())
        return QStringLiteral("node is not installed");
    QProcess process;
    process.setWorkingDirectory(tools_dir());
    process.start(node, QStringList{tools_dir() + QStringLiteral("/interop/") + script} + args);
    if (!process.waitForFinished(300000) || process.exitStatus() != QProcess::NormalExit
        || process.exitCode() != 0)
        return QStringLiteral("%1 failed: %2")
            .arg(script, QString::fromUtf8(process.readAllStandardError()).left(2000));
    return {};
}

}  // namespace node_tools
