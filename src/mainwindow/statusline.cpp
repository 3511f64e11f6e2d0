#include "mainwindow/statusline.h"

#include "store/textfile.h"

#include <algorithm>

namespace mainwindow {

const QString& tickerFallback() {
  static const QString text =
      QString(118, QLatin1Char(' ')) +
      QStringLiteral("PHP  Lumtrace 是为 PHP 开发者编写的中文学习与参考资料库：初学者入门课程、编程学校、开发资源库与插件库"
                     "四个部分，收录技术文章、实例、模块、项目、函数、技巧、界面图片、视频与源码。可按标题或全文查询，收藏常用"
                     "页面，为记录写下学习心得，并管理自己的资源与插件；每日一帖与升级信息请见上方的帮助和升级菜单。欢迎使用，"
                     "祝学习愉快！");
  return text;
}

void tickerStep(int& tickercount, QString& text, const std::array<QString, 101>& infolist) {
  if (tickercount >= kTickerCycle) {
    tickercount = 0;
  } else {
    ++tickercount;
    // The restart test looks four items ahead of the one shown (count/80
    // against count/20): with n texts the fallback stands from item n on
    // until the count reaches 80n.
    if (infolist[size_t(tickercount / 80)].isEmpty()) {
      tickercount = 0;
    } else {
      text = infolist[size_t(tickercount / 20)] + QStringLiteral("   ");
    }
  }
  if (text.size() > 4) text.remove(0, 1);
  else text = tickerFallback();
}

int tickerScroll(int length, int ticksShown, const std::function<bool(int)>& fits) {
  if (length <= 0 || fits(0)) return 0;
  int overflow = 1;  // the fewest leading characters to leave out
  while (overflow < length && !fits(overflow)) ++overflow;
  const int steps = kTickerReveal - kTickerPause;
  const int perTick = (overflow + steps - 1) / steps;
  return std::clamp((ticksShown - kTickerPause) * perTick, 0, overflow);
}

QString noticePath(const store::Roots& r) { return r.dataFile(QStringLiteral("5901278992/901131036287.ini")); }

QString updaterPath(const store::Roots& r) {
  // Under the program folder itself, wherever the data roots lie.
  return store::joinPath(r.programFolder, store::datafoldname + QStringLiteral("/5901278992/901131036012"));
}

NoticeBar readNotice(const QString& path) {
  NoticeBar bar;
  store::ItemReader r(path);
  if (!r.isOpen()) return {kVersionCaption, false};
  QString notice;
  for (int n = 0; n < 6 && !r.atEnd(); ++n) {
    const QString item = r.next();
    if (n == 0 && !item.isEmpty()) notice = item;
    bar.enabled = true;
    bar.caption = notice;
  }
  return bar;
}

}  // namespace mainwindow
