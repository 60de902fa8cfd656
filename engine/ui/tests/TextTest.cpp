// Text fields: the deterministic measure, wrapping and auto-size, rich markup, right-to-left
// marking, and the progress bar's bar.

#include "engine/ui/tests/UiFixture.h"

namespace {

class TextTest : public UiTest {};

TEST_F(TextTest, MeasureFollowsTheFontTable) {
  ui::TextMetrics::SetAdvance("F", U'W', 1.0f);
  ui::TextMetrics::SetAdvance("F", U'i', 0.25f);
  auto t = std::make_shared<ui::TextField>();
  ui::TextFormat f;
  f.font = "F";
  f.size = 20;
  f.lineSpacing = 4;
  t->SetTextFormat(f);
  t->SetText("Wi");
  EXPECT_FLOAT_EQ(t->textWidth(), 25);  // 20 + 5
  EXPECT_FLOAT_EQ(t->textHeight(), 20);
  EXPECT_EQ(t->size(), glm::vec2(25, 20));  // auto-size both
  t->SetText("Wi\nxx中");  // a narrow default 0.5 and a wide 1.0
  EXPECT_FLOAT_EQ(t->textWidth(), 40);
  EXPECT_FLOAT_EQ(t->textHeight(), 44);
  EXPECT_EQ(t->lines(), (std::vector<std::string>{"Wi", "xx中"}));
  t->SetText("");
  EXPECT_EQ(t->size(), glm::vec2(0, 0));
}

TEST_F(TextTest, WrappingAndAutoSizeModes) {
  auto t = std::make_shared<ui::TextField>();  // default font: 0.5 per narrow character
  t->SetFontSize(10);
  t->SetAutoSize(ui::AutoSizeType::Height);
  t->SetWidth(60);
  t->SetWordWrap(true);
  t->SetText("aaaa bbbb cccccccccccccc");
  EXPECT_EQ(t->lines(), (std::vector<std::string>{"aaaa bbbb", "cccccccccccc", "cc"}));
  EXPECT_FLOAT_EQ(t->height(), 3 * 10 + 2 * 3);
  EXPECT_FLOAT_EQ(t->width(), 60);
  t->SetWidth(200);  // a wider field re-wraps
  EXPECT_EQ(t->lines().size(), 1u);
  EXPECT_FLOAT_EQ(t->height(), 10);

  t->SetText("中文字符中文");  // wide characters (10 each) break anywhere
  t->SetWidth(45);
  EXPECT_EQ(t->lines(), (std::vector<std::string>{"中文字符", "中文"}));

  t->SetWordWrap(false);
  t->SetAutoSize(ui::AutoSizeType::Shrink);
  t->SetSize(30, 10);
  t->SetText("abcdefghijkl");  // 60 wide into 30
  EXPECT_FLOAT_EQ(t->shrinkScale(), 0.5f);
  EXPECT_EQ(t->size(), glm::vec2(30, 10));
}

TEST_F(TextTest, RichMarkupRightToLeftAndLinks) {
  auto r = std::make_shared<ui::RichTextField>();
  r->SetFontSize(20);
  r->SetText("{0}[color=#79FC43][size=24](+5)[/size][/color] [b]x[/b] [foo]");
  ASSERT_EQ(r->spans().size(), 5u);
  EXPECT_EQ(r->spans()[0].text, "{0}");
  EXPECT_EQ(r->spans()[1].text, "(+5)");
  EXPECT_EQ(r->spans()[1].color, ui::Color(0x79, 0xFC, 0x43));
  EXPECT_FLOAT_EQ(r->spans()[1].size, 24);
  EXPECT_TRUE(r->spans()[3].bold);
  EXPECT_EQ(r->displayText(), "{0}(+5) x [foo]");  // unknown tags stay as text
  EXPECT_FLOAT_EQ(r->textHeight(), 24);

  auto plain = std::make_shared<ui::TextField>();
  plain->SetText("[color=#FF0000]red[/color]");  // plain text keeps markup as it is
  EXPECT_EQ(plain->displayText(), "[color=#FF0000]red[/color]");
  EXPECT_FALSE(plain->isRightToLeft());
  plain->SetText("مرحبا 12");
  EXPECT_TRUE(plain->isRightToLeft());
}

// Links, nested ones among them, and markup past the nesting limit: the tags opened inside
// kMaxRichTextNesting others, and the closing tags answering them, are text, and a link's
// spans share one target however many there are.
TEST_F(TextTest, RichTextNestsABoundedNumberOfTags) {
  using ui::text::kMaxRichTextNesting;
  auto links = [](const std::string& markup) {
    std::vector<std::pair<std::string, std::string>> out;
    for (auto& l : ui::text::LinksOf(ui::text::ParseRich(markup, ui::Color::Black(), 10))) {
      out.emplace_back(l.target, l.text);
    }
    return out;
  };
  using Links = std::vector<std::pair<std::string, std::string>>;
  EXPECT_EQ(links("[url=a]x[/url][url=b]y[/url] [url]c.example[/url]"),
            (Links{{"a", "x"}, {"b", "y"}, {"c.example", "c.example"}}));
  EXPECT_EQ(links("[url=out]x[url=in]y[/url]z[/url]"), (Links{{"out", "xyz"}}));  // the outer one holds it all
  EXPECT_EQ(links("[url]x[b]y[/b][/url]"), (Links{{"xy", "xy"}}));

  auto repeat = [](const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
  };
  // 8000 nested links: the first kMaxRichTextNesting are links, the rest is their text.
  const int n = 8000, past = n - kMaxRichTextNesting;
  const std::string inner = repeat("[url=a]", past) + "x" + repeat("[/url]", past);
  EXPECT_EQ(links(repeat("[url=a]", n) + "x" + repeat("[/url]", n)), (Links{{"a", inner}}));
  const std::string bare = repeat("[url]", past) + "x" + repeat("[/url]", past);
  EXPECT_EQ(links(repeat("[url]", n) + "x" + repeat("[/url]", n)), (Links{{bare, bare}}));

  // A tag past the limit, of any kind, is text, and so is its closing tag; the tags around it
  // close as they opened.
  auto spans = ui::text::ParseRich(repeat("[b]", kMaxRichTextNesting) + "[i]y[/i]" + repeat("[/b]", kMaxRichTextNesting) +
                                       "[u]z[/u]",
                                   ui::Color::Black(), 10);
  ASSERT_EQ(spans.size(), 2u);
  EXPECT_EQ(spans[0].text, "[i]y[/i]");
  EXPECT_TRUE(spans[0].bold);
  EXPECT_FALSE(spans[0].italic);
  EXPECT_EQ(spans[1].text, "z");
  EXPECT_TRUE(spans[1].underline);
  EXPECT_FALSE(spans[1].bold);
}

// Escaped text shows every character as typed, tags and backslashes included, while markup
// around it still applies.
TEST_F(TextTest, EscapedTextShowsAsTyped) {
  auto r = std::make_shared<ui::RichTextField>();
  for (const std::string typed : {"[color=#ff0000]red[/color]", "[b]", "a\\[b]b", "\\", "end\\", "[[x]]",
                                  "[url=http://x]y[/url]", "\\n and \\\\", ""}) {
    const std::string escaped = ui::text::EscapeMarkup(typed);
    r->SetText(escaped);
    EXPECT_EQ(r->displayText(), typed) << escaped;
    EXPECT_TRUE(r->links().empty()) << typed;
    for (const auto& span : r->spans()) EXPECT_EQ(span.color, ui::Color::Black()) << typed;
  }
  r->SetText("[color=#00FF00]" + ui::text::EscapeMarkup("[/color]!") + "[/color] ok");
  ASSERT_EQ(r->spans().size(), 2u);
  EXPECT_EQ(r->spans()[0].text, "[/color]!");
  EXPECT_EQ(r->spans()[0].color, ui::Color(0, 255, 0));
  EXPECT_EQ(r->displayText(), "[/color]! ok");
  r->SetText("C:\\dir \\x");  // a backslash before anything else stays
  EXPECT_EQ(r->displayText(), "C:\\dir \\x");
}

TEST_F(TextTest, ProgressBarSizesItsBarAndTitle) {
  ui::Package::Add(ui::PackageBuilder("pb01", "Bars")
                       .Item(ui::ItemBuilder("p", "Bar", ui::Kind::ProgressBar)
                                 .Size(200, 20)
                                 .Child(ui::ChildBuilder(ui::Kind::Image, "bar").Size(200, 20))
                                 .Child(ui::ChildBuilder(ui::Kind::Text, "title")))
                       .Build());
  auto bar = ui::Package::CreateObject("Bars", "Bar")->SharedAs<ui::ProgressBar>();
  bar->SetMax(80);
  bar->SetValue(20);
  EXPECT_DOUBLE_EQ(bar->percent(), 0.25);
  EXPECT_FLOAT_EQ(bar->GetChild("bar")->width(), 50);
  EXPECT_EQ(bar->GetChild<ui::TextField>("title")->text(), "25%");
  bar->SetValue(500);
  EXPECT_FLOAT_EQ(bar->GetChild("bar")->width(), 200);
}

}  // namespace

TEST_F(TextTest, LayoutTellsWhereEachLineStarts) {
  struct Case {
    const char* text;
    float maxWidth;  // 0: no wrapping
    std::vector<std::string> lines;
    std::vector<size_t> starts;
  };
  const Case cases[] = {
      {"aaaa bbbb cccccccccccccc", 60, {"aaaa bbbb", "cccccccccccc", "cc"}, {0, 10, 22}},
      {"ab\n\ncd", 0, {"ab", "", "cd"}, {0, 3, 4}},
      {"ab\n", 0, {"ab", ""}, {0, 3}},
      {"中文字符中文", 45, {"中文字符", "中文"}, {0, 4}},
      {"aa bb", 20, {"aa", "bb"}, {0, 3}},
  };
  for (const Case& c : cases) {
    ui::text::LayoutInput in;
    in.spans = ui::text::ParseRich(c.text, ui::Color::White(), 10);
    in.wrap = c.maxWidth > 0;
    in.maxWidth = c.maxWidth;
    ui::text::LayoutResult r = ui::text::Layout(in);
    EXPECT_EQ(r.lines, c.lines) << c.text;
    EXPECT_EQ(r.lineStarts, c.starts) << c.text;
    ASSERT_EQ(r.lineWidths.size(), r.lines.size());
  }
}
