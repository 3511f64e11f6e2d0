// Reading back the note stored with a record.
#include <gtest/gtest.h>

#include "store/note.h"

using store::decodeNote;

TEST(Note, ReadBackOrNothing) {
  const QString text = QStringLiteral("心得：先看运行机制\r\n再看示例");
  struct Case {
    const char* name;
    QString bz, text, code;
  } cases[] = {
      {"note on a twelve-digit code", text + "102641010001" + "12", text, "102641010001"},
      {"note on an eight-digit code", QStringLiteral("九个字符的心得文本") + "10264101" + "08",
       QStringLiteral("九个字符的心得文本"), "10264101"},
      {"deleted note", "e", "", ""},
      {"eight characters hold no note", "12345678", "", ""},
      {"no length digits at the end", text + "102641010001", "", ""},
      {"length beyond the start", "abcdefghij99", "", ""},
      {"length pointing at non-digits", "abcdefghijklmnopqrstuv12", "", ""},
      {"length of the whole value less its digits", "102641010001" "12", "", "102641010001"},
      {"a blank in the length", text + "102641010001" + " 2", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // decodeNote works from the end of bz: the last two characters give the code's length, that
    // many characters before them are the code, and the rest is the text. So
    // text+"102641010001"+"12" gives both back, while a length past the start, non-digits or a
    // blank there give both empty, and "e" reads as a deleted note.
    const store::Note n = decodeNote(c.bz);
    EXPECT_EQ(n.text, c.text);
    EXPECT_EQ(n.code, c.code);
  }
}
