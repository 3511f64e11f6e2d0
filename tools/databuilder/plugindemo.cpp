/*
 * Writes the demo's plug-in text files under <root>/插件示例 and saves four of them as the user's own
 * rows of manth through personal::savePlugin, in two groups chosen by index. The file left for
 * importing is written on every run, before the check for existing user rows. The four records and
 * their files are added only when no row of manth has bb = '1'. Each save answers a code, or an
 * empty code with a reason, which becomes a store::Error naming the database.
 */
#include "databuilder/plugindemo.h"

#include <QDir>

#include "databuilder/databuilder.h"
#include "personal/plugins.h"
#include "personal/store.h"
#include "store/textfile.h"

namespace databuilder {

namespace {

// One record. group goes through personal::pluginGroupOfIndex. file is the name under the folder.
// text is both the file's content and the text saved with the row.
struct DemoPlugin {
  int group;         // sub-section index
  const char* file;  // under 插件示例
  const char* text;
};

constexpr DemoPlugin kPlugins[] = {
    {0, "数组函数笔记.txt",
     "常用数组函数\n"
     "array_map：对每个元素调用回调，返回新数组。\n"
     "array_filter：按回调的结果筛选元素，键名保留。\n"
     "array_reduce：把数组归并成一个值。\n"
     "usort：用自定义的比较函数排序。"},
    {0, "正则表达式备忘.txt",
     "preg_match 与 preg_match_all\n"
     "模式写在定界符之间，例如 /^\\d{4}-\\d{2}$/。\n"
     "修饰符 u 按 UTF-8 处理中文，i 忽略大小写。"},
    {1, "端口检测脚本.txt",
     "端口检测\n"
     "用 fsockopen 连接主机的端口，超时设为 3 秒；能连上就说明端口开放。"},
    {1, "日志分析小工具.txt",
     "日志分析\n"
     "逐行读取访问日志，用 explode 拆出 IP 与请求地址，统计出现次数最多的前十个。"},
};

// Left in the folder for the user to import.
constexpr const char* kNotImported = "字符串函数速查.txt";
constexpr const char* kNotImportedText =
    "字符串函数速查\n"
    "strlen / mb_strlen：长度；strpos / mb_strpos：查找；substr / mb_substr：截取；"
    "str_replace：替换；sprintf：格式化。";

}  // namespace

QStringList writePluginDemo(DataRootBuilder& b) {
  // The content database's pending rows first: the plug-ins are saved in
  // transactions of their own.
  b.finish();
  store::Database& db = b.content();
  const QString folder = b.root() + QStringLiteral("/插件示例");
  if (!QDir().mkpath(folder)) throw store::Error(folder, QStringLiteral("无法建立文件夹"));
  // Writes one file atomically as UTF-8 and answers its full path. A failed write throws with the
  // path and the reason, before savePlugin is called for that file.
  auto writeText = [&](const QString& name, const char* text) {
    const QString path = folder + u'/' + name;
    QString why;
    if (!store::writeFileAtomic(path, QString::fromUtf8(text), &why)) throw store::Error(path, why);
    return path;
  };
  writeText(QString::fromUtf8(kNotImported), kNotImportedText);
  // A row with bb = '1' counts as the user's own. If there are any, the table is left as it is and
  // no report line is returned.
  if (db.scalar(QStringLiteral("select count(*) from manth where bb = '1'")).toInt() > 0) return {};
  QStringList codes;
  for (const DemoPlugin& p : kPlugins) {
    const QString path = writeText(QString::fromUtf8(p.file), p.text);
    const personal::PluginCode c =
        personal::savePlugin(db, QStringLiteral("manth"), personal::pluginGroupOfIndex(p.group),
                             {personal::titleFromPath(path), QString::fromUtf8(p.text), path, personal::extensionOf(path)});
    // An empty code means the plug-in manager refused the row. Rows saved before it stay saved,
    // because each save has its own transaction.
    if (c.code.isEmpty()) throw store::Error(db.path(), c.reason);
    codes << c.code;
  }
  return {QStringLiteral("plug-ins of the user's own: %1 in two groups (%2)").arg(codes.size()).arg(codes.join(u' '))};
}

}  // namespace databuilder
