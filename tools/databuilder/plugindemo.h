#pragma once
// The demo's plug-in records of the user's own: rows of manth marked as the
// user's, with their text, in two groups (学习类插件 and 工具类插件), each
// pointing at a small text file of ours under <root>/插件示例; that folder
// also holds a file not imported yet, ready for the plug-in manager.
#include <QStringList>

namespace databuilder {

class DataRootBuilder;

// Adds the records when the content database holds no user row yet, under
// the codes the plug-in manager gives. Returns report lines. Throws
// store::Error naming a file that could not be written.
QStringList writePluginDemo(DataRootBuilder& b);

}  // namespace databuilder
