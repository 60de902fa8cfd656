/*
 * Builds a game's UI package design in code: a class table names the components with their
 * children, controllers and transitions, and a text layout adds sizes, places, lists and pictures.
 * BuildPackage joins the shared pop-up layout to the game's own, has ParseLayout turn the text
 * into maps, then walks the table and looks up each component and member by name. What the layout
 * leaves out gets a default, while an unknown instruction, class or list item throws
 * std::logic_error. Nothing is kept between calls.
 */
#include "betting_a/common/UiPackages.h"

#include <map>
#include <sstream>
#include <stdexcept>

#include "betting_a/common/UiTables.h"

namespace qel::betting_a {
namespace {

namespace ui = engine::ui;

// The layout of a game: one instruction per line.
//   size COMPONENT W H
//   at COMPONENT/CHILD X Y [W H] [hidden] [untouchable] [transparent]
//   list COMPONENT/CHILD ITEM_COMPONENT [row|column|flowRows]
//   pages COMPONENT/CONTROLLER N
//   trans COMPONENT/TRANSITION SECONDS
//   loader COMPONENT/CHILD IMAGE
//   gear COMPONENT/CHILD CONTROLLER PAGE...
//   text COMPONENT/CHILD wrap
//   images NAME...
struct Rect {
  // A width of -1 means that the line gave no size. BuildPackage takes w and h only when w is 0 or
  // more, and otherwise keeps the child's default size.
  float x = 0, y = 0, w = -1, h = -1;
  // With all flags false a child is visible, touchable and unwrapped. The transparent flag can
  // only turn opaque off; without it the design's own default stands.
  bool hidden = false, untouchable = false, transparent = false, wrap = false;
};
// The parsed layout. Sizes are keyed by the component name alone, the other maps by component and
// member, as in Component10/t0. A key that matches nothing in the class table is never looked up
// and raises no error, so a misspelt line shows only as a default size or place.
struct Layout {
  std::map<std::string, std::pair<float, float>> sizes;
  std::map<std::string, Rect> at;
  // The item's component name, then the direction word.
  std::map<std::string, std::pair<std::string, std::string>> lists;
  std::map<std::string, int> pages;
  std::map<std::string, float> trans;
  std::map<std::string, std::string> loaders;
  // The controller's name, then the page numbers, counted from 0: the six children of Component161
  // in the dice layout take 0 to 5.
  std::map<std::string, std::pair<std::string, std::vector<int>>> gears;
  // The order matters, because BuildPackage numbers the picture ids by position.
  std::vector<std::string> images;
};

// Reads one instruction per line: the first word selects it, the second is the key and the rest
// are its values. A later line replaces an earlier one of the same instruction and key, so a
// game's layout can override a shared pop-up; images lines add up instead. An unknown instruction
// throws with the whole line as its reason.
Layout ParseLayout(const std::string& text) {
  Layout l;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream w(line);
    std::string op;
    // Skips blank lines, such as the one each raw string starts with, and lines whose first word
    // begins with #.
    if (!(w >> op) || op[0] == '#') continue;
    std::string key;
    // This instruction has no key, so it is handled before the key is read; otherwise its first
    // picture name would be swallowed as one.
    if (op == "images") {
      std::string n;
      while (w >> n) l.images.push_back(n);
      continue;
    }
    w >> key;
    if (op == "size") {
      float a, b;
      w >> a >> b;
      l.sizes[key] = {a, b};
    } else if (op == "at") {
      Rect r;
      w >> r.x >> r.y;
      std::string word;
      // The size is optional and the flags may come in any order, so the rest of the line is
      // collected first and sorted out afterwards.
      std::vector<std::string> words;
      while (w >> word) words.push_back(word);
      size_t i = 0;
      // For "0 0 800 750 untouchable" the position is already read, the first two words left are
      // 800 and 750, and the flags start at index 2. For "0 0 hidden" the first word is no number,
      // so the size stays unset and the flags start at index 0.
      if (words.size() >= 2 && (std::isdigit(static_cast<unsigned char>(words[0][0])) || words[0][0] == '-')) {
        // Both words must be numbers once the first looks like one: std::stof throws
        // std::invalid_argument on a word such as "hidden".
        r.w = std::stof(words[0]);
        r.h = std::stof(words[1]);
        i = 2;
      }
      for (; i < words.size(); ++i) {
        if (words[i] == "hidden") r.hidden = true;
        if (words[i] == "untouchable") r.untouchable = true;
        if (words[i] == "transparent") r.transparent = true;
      }
      // Replaces the whole entry, including a wrap flag set earlier, so a text line has to follow
      // the at line of the same child.
      l.at[key] = r;
    } else if (op == "list") {
      // The direction may be left out: a failed read at the end of the line leaves "column" in
      // place.
      std::string item, layout = "column";
      w >> item >> layout;
      l.lists[key] = {item, layout};
    } else if (op == "pages") {
      int n;
      w >> n;
      l.pages[key] = n;
    } else if (op == "trans") {
      float s;
      w >> s;
      l.trans[key] = s;
    } else if (op == "loader") {
      w >> l.loaders[key];
    } else if (op == "gear") {
      std::string c;
      w >> c;
      std::vector<int> pages;
      int p;
      while (w >> p) pages.push_back(p);
      l.gears[key] = {c, pages};
    } else if (op == "text") {
      // Only adds the flag to the entry, keeping the place and size read before. Without an
      // earlier at line it creates an entry at 0, 0 with no size of its own.
      l.at[key].wrap = true;
    } else {
      throw std::logic_error("layout: " + line);
    }
  }
  return l;
}

// The pop-ups the three games share: the reward pop-up, the dialog and its buttons, the tip.
const char* kPopupLayout = R"(
size Popup_zhongjiang 400 300
at Popup_zhongjiang/n0 50 100
size Component144 300 100
at Component144/n3 0 30 300 40
size 通用提示 500 400
at 通用提示/n15 0 0 500 400
at 通用提示/n7 20 10 460 40
at 通用提示/n22 50 80
at 通用提示/n20 60 320
at 通用提示/n21 300 320
gear 通用提示/n21 c1 1
size Component7_1 400 150
at Component7_1/n10 0 0 400 20
text Component7_1/n10 wrap
size Button18 140 60
at Button18/title 0 18 140 24
size 取消按钮 140 60
at 取消按钮/title 0 18 140 24
size 飘字 400 80
at 飘字/n47 0 0 400 80
at 飘字/n49 10 10 380 60
)";

// Teen patti on an 800 by 750 table. The three fields stand 270 apart and CardItem is 240 wide,
// which leaves gaps of 30 and ends the last one at 790. The tags are centred over them: CardTag is
// 150 wide, so the first starts at 10 + (240 - 150) / 2 = 55. Moving a field therefore means
// moving its tag as well.
const char* kTeenPattiLayout = R"(
size Main 800 750
at Main/n48 0 0 800 750 untouchable
at Main/n52 0 80 800 40 untouchable
at Main/n53 0 540 800 20 untouchable
at Main/n50 0 640 800 20 untouchable
at Main/n4 0 160
at Main/n0 0 0
at Main/n17 10 560
at Main/n9 0 660
at Main/n45 300 120
at Main/bet_area 0 0 800 750 untouchable transparent
at Main/n16 10 90
size Component14 800 380
at Component14/n4 0 0 800 380 untouchable
at Component14/CardItem_1 10 0
at Component14/CardItem_2 280 0
at Component14/CardItem_3 550 0
at Component14/cards 0 0 800 380 untouchable transparent
at Component14/cardTag_1 55 250
at Component14/cardTag_2 325 250
at Component14/cardTag_3 595 250
size CardItem 240 300
at CardItem/n37 0 0 240 300
at CardItem/n24 10 8 220 24
at CardItem/n25 10 36 220 24
at CardItem/n38 20 170 200 120
at CardItem/pos_1 15 64 66 90
at CardItem/pos_2 87 64 66 90
at CardItem/pos_3 159 64 66 90
at CardItem/n46 95 262
size Component146 50 36
at Component146/n47 0 0 50 36
at Component146/n49 7 0 36 36
size Component10 66 90
at Component10/n35 0 0 66 90
at Component10/n36 0 0 66 90
loader Component10/n35 card_back
gear Component10/n35 c1 0
gear Component10/n36 c1 1
trans Component10/t0 0.15
trans Component10/t1 0.15
trans Component10/t2 0.3
size ComBet 40 40
at ComBet/n11 0 0 40 40
at ComBet/n12 0 12 40 16
pages ComBet/c1 6
size Component12 60 60
at Component12/n11 0 0 60 60
at Component12/n12 0 20 60 20
pages Component12/c1 6
size Component13 800 90
at Component13/n7 20 5
at Component13/n40 110 5
at Component13/n41 200 5
at Component13/n42 290 5
at Component13/n43 380 5
at Component13/n44 470 5
at Component13/n49 600 15
pages Component13/c1 6
size Button5 80 80
at Button5/n0 0 0 80 80
at Button5/n4 10 10
size Component16 190 60
at Component16/n15 0 0 190 60
at Component16/n5 150 12
at Component16/n17 10 18 130 24
size Component5 36 36
size Component148 220 180
at Component148/n17 0 0
at Component148/n22 0 45 200 90
list Component148/n22 Component7 column
at Component148/n54 40 140
size Component7 200 40
at Component7/n19 0 0 200 40
at Component7/n21 0 0
at Component7/n18 0 0 40 40
at Component7/n20 45 0 100 20
at Component7/n24 45 20 100 20 hidden
pages Component7/c1 2
size Component147 40 40
at Component147/n21 0 0 40 40
size Button19 140 36
at Button19/title 0 6 140 24
size Component15 200 36
at Component15/n45 0 0 200 36
at Component15/n46 0 6 200 24
size Component6 140 50
at Component6/n16 0 0 50 50
at Component6/n15 55 12 80 24
size CardTag 150 40
at CardTag/n32 0 0
trans CardTag/t0 0.3
size Component9 150 40
at Component9/n33 0 8 150 24
size hud2 800 80
at hud2/n22 740 10
at hud2/n23 680 10 hidden
at hud2/n28 620 10 hidden
at hud2/n24 560 10
at hud2/n25 300 10 200 20
at hud2/n26 300 40 200 20
at hud2/n30 500 10 hidden
at hud2/n29 20 10 hidden
size Button2 50 50
size Button3 50 50
size Button20 50 50
size Button21 50 50
size Button22 50 50
size Button4 50 50
pages Button4/c1 3
size Component149 50 20
at Component149/n9 0 0 50 20
size 历史记录 500 600
at 历史记录/n9 40 80 420 440
list 历史记录/n9 Component17 column
at 历史记录/n10 40 530 200 30
at 历史记录/n12 440 10
at 历史记录/n13 100 20 300 40
size Button11 50 50
size Component17 420 60
at Component17/n7 0 0 60 60
images bet_1 bet_2 bet_3 bet_4 bet_5 bet_6 pos_icon_1 pos_icon_2 pos_icon_3 pos_icon_11 pos_icon_22 pos_icon_33 card_back
)";

// Dice on the same 800 by 750 table. Component names are local to a game: Component146 is the 800
// by 90 row here but a 50 by 36 piece in teen patti, so entries can't be copied between layouts by
// name. The six children of Component161 share one place and are told apart by their gear pages,
// which must stay within its six pages.
const char* kDiceLayout = R"(
size Main 800 750
at Main/n57 0 0 800 750 untouchable
at Main/n4 0 160
at Main/n66 300 0
at Main/n0 0 0
at Main/n22 10 560
at Main/n9 0 660
at Main/n45 300 120
at Main/bet_area 0 0 800 750 untouchable transparent
at Main/n73 10 90
size Component152 800 750
size Component156 800 380
at Component156/n64 0 0 800 380 untouchable
at Component156/CardItem_1 10 0
at Component156/CardItem_2 280 0
at Component156/CardItem_3 550 0
size CardItem 240 300
at CardItem/n82 0 0 240 300
at CardItem/n68 10 8
at CardItem/n72 10 36
at CardItem/title 10 64 220 30
at CardItem/n75 10 100 220 24
at CardItem/n76 10 128 220 24
at CardItem/n38 20 170 200 120
pages CardItem/c3 3
size Component163 220 24
at Component163/n21 0 0 220 24
size Component164 220 24
at Component164/n21 0 0 220 24
size Combet 40 40
at Combet/n30 0 0 40 40
at Combet/n32 0 12 40 16
pages Combet/c1 6
size Component145 60 60
at Component145/n30 0 0 60 60
at Component145/n32 0 20 60 20
pages Component145/c1 6
size Component146 800 90
at Component146/n7 20 5
at Component146/n40 110 5
at Component146/n41 200 5
at Component146/n42 290 5
at Component146/n43 380 5
at Component146/n44 470 5
at Component146/n39 600 15
pages Component146/c1 6
size Button21 80 80
at Button21/n0 10 10
size Component16 190 60
at Component16/n15 0 0 190 60
at Component16/n17 10 18 130 24
at Component16/n19 150 12
size Component5 36 36
size Component149 220 180
at Component149/n49 0 0 200 90
list Component149/n49 Component147 column
at Component149/n52 0 95
at Component149/n47 40 140
size Component147 200 40
at Component147/n45 0 0 200 40
at Component147/n49 0 0 40 40
at Component147/n47 0 0 40 40
at Component147/n46 150 0 40 40
at Component147/n48 45 0 100 20
at Component147/n24 45 20 100 20 hidden
size Button22 140 36
at Button22/title 0 6 140 24
size Component151 200 40
at Component151/n53 150 0
at Component151/n46 0 8 150 24
size Component150 50 40
at Component150/n55 0 8 50 24
size Component153 200 150
at Component153/n66 0 0 200 150
at Component153/n73 20 100
at Component153/n72 80 100
at Component153/n71 140 100
trans Component153/t0 4.0
size Component161 40 40
at Component161/n74 0 0 40 40
at Component161/n75 0 0 40 40
at Component161/n76 0 0 40 40
at Component161/n77 0 0 40 40
at Component161/n78 0 0 40 40
at Component161/n79 0 0 40 40
pages Component161/c1 6
gear Component161/n74 c1 0
gear Component161/n75 c1 1
gear Component161/n76 c1 2
gear Component161/n77 c1 3
gear Component161/n78 c1 4
gear Component161/n79 c1 5
size Component158 200 50
at Component158/n74 0 0 80 24
at Component158/n78 80 0 120 40
list Component158/n78 Component157 row
size Component157 40 40
at Component157/n77 0 0 40 40
size Popup_jieguo 400 300
at Popup_jieguo/n76 50 50
size Component162 300 200
at Component162/n77 0 0 300 60
list Component162/n77 Component157 row
at Component162/n78 0 80 300 30
at Component162/n79 0 120 300 30
size 历史记录 500 600
at 历史记录/n12 440 10
at 历史记录/n13 100 20 300 40
at 历史记录/n26 40 80 420 500
list 历史记录/n26 Component160 column
size Component160 420 80
at Component160/n23 0 0 200 40
list Component160/n23 Component157 row
at Component160/n10 220 0
size Component159 100 40
at Component159/n10 0 0 100 40
pages Component159/c1 3
size hud2 800 80
at hud2/n23 560 10 hidden
at hud2/n28 620 10 hidden
at hud2/n22 680 10
at hud2/n24 740 10 hidden
at hud2/n25 300 10 200 20
at hud2/n26 300 40 200 20
at hud2/n30 20 10 hidden
at hud2/n29 80 10 hidden
size Button2 50 50
size Button3 50 50
size Button20 50 50
size Button23 50 50
size Button24 50 50
size Button4 50 50
pages Button4/c1 3
at Button4/n8 0 0
size Component165 50 20
at Component165/n10 0 0 50 20
images bet_1 bet_2 bet_3 bet_4 bet_5 bet_6 1dian 2dian 3dian 4dian 5dian 6dian
)";

// Roulette has eight fields in two rows of four. They are 190 wide at steps of 197, so the last
// ends at 791, and 155 high from y 80 and 245, so the lower row ends at 400 inside the 410 of
// Component156. There are five bet pictures instead of six, and the c1 page counts of Com_bet,
// Component145 and Component146 are 5 to match. Popup_jieguo/n76 sits at y -700, above the top
// edge of its parent.
const char* kRouletteLayout = R"(
size Main 800 750
pages Main/c1 2
at Main/n57 0 0 800 750 untouchable
at Main/n4 0 150
at Main/n22 10 570
at Main/n9 0 660
at Main/n45 300 110
at Main/bet_area 0 0 800 750 untouchable transparent
at Main/n0 0 0
at Main/n73 10 90
at Main/n75 0 0 800 750 untouchable transparent
size Component152 800 750
size Component156 800 410
at Component156/n64 0 0 800 410 untouchable
at Component156/n96 350 5
at Component156/CardItem_1 10 80
at Component156/CardItem_2 207 80
at Component156/CardItem_3 404 80
at Component156/CardItem_4 601 80
at Component156/CardItem_5 10 245
at Component156/CardItem_6 207 245
at Component156/CardItem_7 404 245
at Component156/CardItem_8 601 245
size Component153 100 60
at Component153/n78 0 0 hidden
size CardItem 190 155
at CardItem/n84 0 0 190 155
at CardItem/title 10 6 170 24
at CardItem/n75 10 32 170 20
at CardItem/n38 10 56 170 50
at CardItem/n21 10 108 170 20
at CardItem/n22 10 130 170 20
size Com_bet 40 40
at Com_bet/n30 0 0 40 40
at Com_bet/n32 0 12 40 16
pages Com_bet/c1 5
size Component145 60 60
at Component145/n30 0 0 60 60
at Component145/n32 0 20 60 20
pages Component145/c1 5
size Component146 800 90
at Component146/n40 20 5
at Component146/n41 110 5
at Component146/n42 200 5
at Component146/n43 290 5
at Component146/n44 380 5
at Component146/n39 600 15
pages Component146/c1 5
size Button21 80 80
at Button21/n0 10 10
size Component16 190 60
at Component16/n15 0 0 190 60
at Component16/n17 10 18 130 24
at Component16/n19 150 12
size Component5 36 36
size Component149 220 160
at Component149/n49 0 0 200 90
list Component149/n49 Component147 column
at Component149/n52 0 95
at Component149/n47 40 130
size Component147 200 40
at Component147/n45 0 0 200 40
at Component147/n49 0 0 40 40
at Component147/n47 0 0
at Component147/n46 150 0 40 40
at Component147/n48 45 0 100 20
at Component147/n24 45 20 100 20 hidden
size Component166 40 40
at Component166/n47 0 0 40 40
size Button22 140 36
at Button22/title 0 6 140 24
size Component151 200 40
at Component151/n53 150 0
at Component151/n46 0 8 150 24
trans Component151/t0 1.0
size Component150 50 40
at Component150/n55 0 8 50 24
size Popup_jieguo 800 750
at Popup_jieguo/n77 0 0 800 750 untouchable
at Popup_jieguo/n76 100 -700
size Component172 600 600
at Component172/n79 0 0 600 600
at Component172/n76 50 50
at Component172/n78 200 560
size Component162 500 500
at Component162/n84 0 0 500 500
at Component162/n87 240 80
size Component168 20 20
at Component168/n87 0 0 20 20
size Component171 200 40
at Component171/n79 0 0 200 40
size Button24 60 60
at Button24/n0 0 0
at Button24/n1 0 60
gear Button24/n1 c1 1
size Component158 60 60
at Component158/n87 0 0
size Component165 60 60
at Component165/n84 0 18 60 24
pages Component165/c1 3
size Component170 300 200
at Component170/n89 0 0 300 200
list Component170/n89 Component169 flowRows
size Component169 60 60
at Component169/n87 0 0
size hud2 800 80
at hud2/n23 560 10 hidden
at hud2/n28 620 10 hidden
at hud2/n22 680 10
at hud2/n24 740 10 hidden
at hud2/n25 300 10 200 20
at hud2/n26 300 40 200 20
at hud2/n33 20 10 hidden
at hud2/n34 80 10 hidden
size Button2 50 50
size Button3 50 50
size Button20 50 50
size Button25 50 50
size Button26 50 50
size Button4 50 50
pages Button4/c1 3
at Button4/n7 0 0
size Component173 50 20
at Component173/n9 0 0 50 20
images bet_1 bet_2 bet_3 bet_4 bet_5
)";

// Turns the table's kind word into a toolkit kind. The built-in words are tested first, so a class
// with one of those names would never be reached; any other word must be a class of the same
// table, which is a button or a plain component.
ui::Kind KindOf(const std::string& k, const UiTable& table) {
  if (k == "image") return ui::Kind::Image;
  if (k == "text") return ui::Kind::Text;
  if (k == "loader") return ui::Kind::Loader;
  if (k == "shape") return ui::Kind::Graph;
  if (k == "list") return ui::Kind::List;
  if (k == "group") return ui::Kind::Group;
  if (k == "movie") return ui::Kind::MovieClip;
  if (k == "input") return ui::Kind::InputText;
  if (k == "component") return ui::Kind::Component;
  const UiClass* nested = table.ByClass(k);
  if (!nested) throw std::logic_error("no class " + k);
  return nested->button ? ui::Kind::Button : ui::Kind::Component;
}

}  // namespace

// Makes one item per class of the table, in table order, and then one per picture. A child refers
// to its nested class by item id, while list items and loader pictures are given as package
// addresses.
ui::PackageDesign BuildPackage(GameKind kind) {
  const UiTable& table = UiTableOf(kind);
  const char* layoutText = kind == GameKind::TeenPatti ? kTeenPattiLayout : kind == GameKind::Dice ? kDiceLayout : kRouletteLayout;
  // The pop-ups come first so that the game's lines win on a shared key. Both texts begin and end
  // with a line break, so joining them can't run two instructions together.
  const Layout layout = ParseLayout(std::string(kPopupLayout) + layoutText);
  // A component without a size line counts as 100 by 100, both as an item and as the starting size
  // of a child that nests it.
  auto sizeOf = [&](const std::string& component) {
    auto it = layout.sizes.find(component);
    return it == layout.sizes.end() ? std::pair<float, float>{100, 100} : it->second;
  };

  ui::PackageDesign p;
  p.id = table.packageId;
  p.name = table.packageName;
  for (const auto& cls : table.classes) {
    ui::ItemDesign item;
    item.id = cls.item;
    item.name = cls.component;
    item.kind = cls.button ? ui::Kind::Button : ui::Kind::Component;
    std::tie(item.width, item.height) = sizeOf(cls.component);
    for (const auto& c : cls.controllers) {
      ui::ControllerDesign cd;
      cd.name = c;
      // The button controller has fixed page names and takes no count from the layout. Other
      // controllers get numbered names, two unless a pages line says otherwise: "pages ComBet/c1
      // 6" gives p0 to p5.
      if (c == "button") {
        cd.pages = {"up", "down"};
      } else {
        auto it = layout.pages.find(cls.component + "/" + c);
        int n = it == layout.pages.end() ? 2 : it->second;
        for (int i = 0; i < n; ++i) cd.pages.push_back("p" + std::to_string(i));
      }
      item.controllers.push_back(cd);
    }
    for (const auto& t : cls.transitions) {
      ui::TransitionDesign td;
      td.name = t;
      auto it = layout.trans.find(cls.component + "/" + t);
      ui::TransitionItemDesign ti;
      // Alpha runs from 1 to 1, so the transition changes nothing on screen and only lasts its
      // time: 4 seconds for Component153/t0 in dice, half a second where no trans line exists.
      ti.property = "alpha";
      ti.duration = it == layout.trans.end() ? 0.5f : it->second;
      ti.from = {1};
      ti.to = {1};
      ti.ease = "Linear";
      td.items.push_back(ti);
      item.transitions.push_back(td);
    }
    for (const auto& ch : cls.children) {
      ui::ChildDesign cd;
      cd.kind = KindOf(ch.kind, table);
      cd.name = ch.name;
      const std::string key = cls.component + "/" + ch.name;
      // Sizes are settled in two steps: a default by kind here, then the layout's own size if its
      // line has one. Kinds not named below, such as images and loaders, stay at 50 by 50.
      float w = 50, h = 50;
      if (ch.nested()) {
        // KindOf has already thrown for a kind that is neither built in nor a class. Starting from
        // the nested component's size lets an at line give just the position: a child of the
        // CardItem component in teen patti starts at 240 by 300.
        const UiClass* nested = table.ByClass(ch.kind);
        cd.url = nested->item;
        std::tie(w, h) = sizeOf(nested->component);
      } else if (cd.kind == ui::Kind::Text) {
        w = 100;
        h = 24;
      } else if (cd.kind == ui::Kind::Component || cd.kind == ui::Kind::List || cd.kind == ui::Kind::Graph) {
        w = h = 100;
      }
      // A child without an entry keeps the design's own position and flags.
      if (auto it = layout.at.find(key); it != layout.at.end()) {
        const Rect& r = it->second;
        cd.x = r.x;
        cd.y = r.y;
        if (r.w >= 0) {
          w = r.w;
          h = r.h;
        }
        cd.visible = !r.hidden;
        cd.touchable = !r.untouchable;
        if (r.transparent) cd.opaque = false;
        cd.text.wordWrap = r.wrap;
      }
      cd.width = w;
      cd.height = h;
      // Has to come after the layout lookup, because the sizing mode depends on wordWrap: wrapped
      // text uses AutoSizeType::Height, other text AutoSizeType::None.
      if (cd.kind == ui::Kind::Text || cd.kind == ui::Kind::InputText) {
        cd.text.fontSize = 20;
        cd.text.autoSize = cd.text.wordWrap ? ui::AutoSizeType::Height : ui::AutoSizeType::None;
        cd.text.lineSpacing = 0;
      }
      // Shapes have no picture, so they are drawn as black rectangles. Only one named n77 is half
      // visible; the rest have alpha 0. The test goes by the child's name alone, in whichever
      // component it occurs.
      if (cd.kind == ui::Kind::Graph) {
        cd.drawRect = true;
        cd.fillColor = ui::Color::Black();
        cd.alpha = ch.name == "n77" ? 0.5f : 0.0f;
      }
      if (auto it = layout.lists.find(key); it != layout.lists.end()) {
        // The layout names the item by component, not by class, hence the other lookup. A name
        // missing from the table stops the build here instead of leaving a list without an item.
        const UiClass* rowClass = table.ByComponent(it->second.first);
        if (!rowClass) throw std::logic_error("no list item " + it->second.first);
        cd.defaultItem = table.Url(*rowClass);
        // Any word other than row and flowRows, a misspelt one included, gives 0 like column.
        cd.layout = it->second.second == "row" ? 1 : it->second.second == "flowRows" ? 2 : 0;
      }
      if (auto it = layout.loaders.find(key); it != layout.loaders.end()) {
        // The picture is addressed by name within this package, so it also has to be on an images
        // line, as card_back is in teen patti.
        cd.url = "ui://" + table.packageName + "/" + it->second;
      }
      if (auto it = layout.gears.find(key); it != layout.gears.end()) {
        cd.gearController = it->second.first;
        cd.gearPages = it->second.second;
      }
      item.children.push_back(cd);
    }
    p.items.push_back(item);
  }
  // The pictures the round table shows by name.
  std::vector<std::string> images = layout.images;
  // Adds the 13 times 4 = 52 card pictures, card_1_1 to card_13_4, which would be tedious to list
  // in the layout.
  if (kind == GameKind::TeenPatti) {
    for (int n = 1; n <= 13; ++n) {
      for (int s = 1; s <= 4; ++s) images.push_back("card_" + std::to_string(n) + "_" + std::to_string(s));
    }
  }
  // Ids follow the list order: teen patti's layout names 13 pictures, img0 to img12, so card_1_1
  // becomes img13 and card_13_4 img64. Inserting a name shifts the later ids but leaves the names
  // alone.
  int k = 0;
  for (const auto& name : images) {
    ui::ItemDesign img;
    img.id = "img" + std::to_string(k++);
    img.name = name;
    img.kind = ui::Kind::Image;
    // Names starting with card_ get 66 by 90, the size of Component10 and of the pos_ places in
    // CardItem. That covers card_back too; other pictures are 40 by 40.
    img.width = name.rfind("card_", 0) == 0 ? 66 : 40;
    img.height = name.rfind("card_", 0) == 0 ? 90 : 40;
    p.items.push_back(img);
  }
  return p;
}

}  // namespace qel::betting_a
