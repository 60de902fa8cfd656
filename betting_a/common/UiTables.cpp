/*
 * Turns the UI tables of the three games, held here as text, into UiTable objects that can be
 * searched by class or component name. UiTableOf parses them all on first use, through Parse and
 * Split, and from then on hands out references to the same static objects. Dice and roulette are
 * each joined from a common block and a block of their own. The lookups scan the classes in line
 * order and return pointers into the table, which callers must not free.
 */
#include "betting_a/common/UiTables.h"

#include <sstream>
#include <stdexcept>

namespace qel::betting_a {
namespace {

// One line per class: class|component|item|kind|children|controllers|transitions, children as
// name:kind separated by commas.
std::vector<std::string> Split(const std::string& s, char sep) {
  std::vector<std::string> out;
  std::string part;
  std::istringstream in(s);
  while (std::getline(in, part, sep)) out.push_back(part);
  // getline yields no last part when the text ends in the separator, so the empty one is added
  // here. A table line without transitions ends in a bar and would otherwise come out with six
  // fields and be rejected by Parse. An empty text gives no parts at all.
  if (!s.empty() && s.back() == sep) out.emplace_back();
  return out;
}

// Keeps classes, children, controllers and transitions in the order written. Only the number of
// fields is checked: a nested kind such as UI_CardItem is not resolved here, so whoever edits a
// table must see that the class has its own line in it.
UiTable Parse(std::string id, std::string name, const char* text) {
  UiTable t{std::move(id), std::move(name), {}};
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    // The raw strings open with a line break, so the first line read is empty, and joining two
    // blocks leaves another empty line between them. Without this skip they would fail the field
    // count.
    if (line.find_first_not_of(" \t") == std::string::npos) continue;
    // Only leading blanks are cut; blanks at the end of a line would end up in the last field, as
    // part of a transition name.
    line = line.substr(line.find_first_not_of(" \t"));
    auto f = Split(line, '|');
    // Fields are told apart by position, so a line needs all six bars even where it leaves
    // something out: UI_CardTag has no controllers but a transition, and ends in "||t0".
    if (f.size() != 7) throw std::logic_error("ui table line: " + line);
    UiClass c;
    c.className = f[0];
    c.component = f[1];
    c.item = f[2];
    // The kind can't be inferred from the name: UI_Component5 is a button. Any other word in this
    // field, a misspelt one included, makes a plain component.
    c.button = f[3] == "button";
    for (auto& ch : Split(f[4], ',')) {
      if (ch.empty()) continue;
      // "n4:UI_Component14" gives the name n4 and the kind UI_Component14, which nested()
      // recognises by its prefix. Each entry needs its colon: without one, npos + 1 wraps to 0 and
      // both name and kind become the whole entry.
      auto colon = ch.find(':');
      c.children.push_back({ch.substr(0, colon), ch.substr(colon + 1)});
    }
    // The emptiness checks here and below drop the blank names that a doubled or trailing comma
    // would leave.
    for (auto& x : Split(f[5], ',')) {
      if (!x.empty()) c.controllers.push_back(x);
    }
    for (auto& x : Split(f[6], ',')) {
      if (!x.empty()) c.transitions.push_back(x);
    }
    t.classes.push_back(std::move(c));
  }
  return t;
}

// Children stand in bind order, which need not follow their numbers: UI_Button21 lists n1 before
// n0, so the entries must not be sorted. Class and component names can differ by more than the
// prefix, as for UI_LiShiJiLu, which is why both have a column.
const char* kTeenPatti = R"(
UI_Button11|Button11|k1mz3h|button|n0:image|button|
UI_Button14|Button14|orbo5l|button|n0:image|button|
UI_Button18|Button18|orbo5t|button|n0:image,title:text|button|
UI_Button19|Button19|m51k9v|button|n0:image,n1:image,title:text|c1|
UI_Button2|Button2|yje25|button|n0:image,n1:image,n3:image|c1|
UI_Button20|Button20|8atdbf|button|n0:image,n1:image|button|
UI_Button21|Button21|fhchcd|button|n1:image,n0:image|button|
UI_Button22|Button22|fhchce|button|n1:image,n0:image|button|
UI_Button3|Button3|yje28|button|n0:image,n1:image|button|
UI_Button4|Button4|yje2a|button|n4:image,n1:image,n5:movie,n7:UI_Component149,n9:UI_Component150|c1,c2|t0
UI_Button5|Button5|m2wpo|button|n0:image,n1:image,n10:image,n4:UI_Component12|button|
UI_CardItem|CardItem|k1mz1j|component|n37:image,n24:text,n25:text,n38:component,pos_1:shape,pos_2:shape,pos_3:shape,n46:UI_Component146|c1|t0
UI_CardTag|CardTag|d2d35i|component|n32:UI_Component9||t0
UI_ComBet|ComBet|j1i4cf|component|n11:loader,n12:text|c1|
UI_Component10|Component10|k1mz1h|component|n35:loader,n36:loader|c1|t0,t1,t2
UI_Component12|Component12|k1mz1m|component|n11:loader,n12:text|c1|
UI_Component13|Component13|k1mz1n|component|n7:UI_Button5,n40:UI_Button5,n41:UI_Button5,n42:UI_Button5,n43:UI_Button5,n44:UI_Button5,n49:UI_Component16|c1|
UI_Component14|Component14|k1mz1o|component|n4:image,CardItem_1:UI_CardItem,CardItem_2:UI_CardItem,CardItem_3:UI_CardItem,cards:component,cardTag_1:UI_CardTag,cardTag_2:UI_CardTag,cardTag_3:UI_CardTag||
UI_Component142|Component142|ry896o|component|n84:shape||
UI_Component144|Component144|orbo5y|component|n0:image,n3:text||
UI_Component146|Component146|m51k6s|component|n47:image,n49:loader||
UI_Component147|Component147|cevhbr|component|n21:loader,n29:shape||
UI_Component148|Component148|cevhbs|component|n17:UI_Component7,n22:list,n54:UI_Button19||
UI_Component149|Component149|h1gecj|component|n7:image,n8:image,n9:text||
UI_Component15|Component15|k1mz1q|component|n45:image,n46:text||
UI_Component150|Component150|jgl8cr|component|n9:image,n10:text||
UI_Component16|Component16|k1mz1u|component|n15:image,n3:image,n5:UI_Component5,n17:text||
UI_Component17|Component17|k1mz3f|component|n7:loader||
UI_Component21|Component21|orbo5n|component|n8:text||
UI_Component5|Component5|yje2c|button|n36:image||
UI_Component6|Component6|k1mz12|component|n16:loader,n17:image,n15:text||
UI_Component7|Component7|k1mz16|component|n19:image,n21:UI_Component147,n18:image,n20:text,n24:text,n25:image|c1|t0
UI_Component7_1|Component7_1|nd826h|component|n10:text||
UI_Component9|Component9|k1mz1f|component|n32:image,n33:text||
UI_LiShiJiLu|历史记录|k1mz38|component|n2:image,n9:list,n10:text,n12:UI_Button11,n13:text,n16:group||
UI_Main|Main|qmml0|component|n48:image,n52:image,n53:image,n50:image,n4:UI_Component14,n0:UI_hud2,n17:UI_Component148,n9:UI_Component13,n45:UI_Component15,bet_area:component,n16:UI_Component6||t0,t1
UI_PiaoZi|飘字|uue03k|component|n47:image,n49:text||
UI_Popup_bankrupt|Popup_bankrupt|orbo5p|component|n4:image,n6:UI_Button14,n15:text,n16:text,n18:UI_Button18,n19:image,n20:image,n13:group|c1|
UI_Popup_rule|Popup_rule|orbo5j|component|n4:image,n6:UI_Button14,n7:text,n8:UI_Component21,n11:image,n13:group||
UI_Popup_zhongjiang|Popup_zhongjiang|orbo5x|component|n0:UI_Component144||t0
UI_QuXiaoAnNiu|取消按钮|nd826l|button|n3:image,title:text||
UI_TongYongTiShi|通用提示|nd826e|component|n15:image,n7:text,n22:UI_Component7_1,n20:UI_Button18,n21:UI_QuXiaoAnNiu,n23:image|c1|
UI_UserLogin|UserLogin|ry896n|component|n15:image,n7:text,n20:UI_Button18,n24:UI_Component142,n25:input||
UI_hud2|hud2|yje21|component|n22:UI_Button2,n23:UI_Button3,n28:UI_Button20,n24:UI_Button4,n25:text,n26:text,n30:UI_Button22,n29:UI_Button21||
)";

// Shared with roulette (the same item ids) unless marked.
const char* kDiceShared = R"(
UI_Button11|Button11|f7kuf|button|n0:image|button|
UI_Button18|Button18|f7ku4|button|n0:image,title:text|button|
UI_Button2|Button2|spunw|button|n0:image,n1:image,n3:image|c1|
UI_Button20|Button20|spun15|button|n0:image,n1:image|button|
UI_Button3|Button3|spun10|button|n0:image,n1:image|button|
UI_Component142|Component142|gek54a|component|n84:shape||
UI_Component7_1|Component7_1|f7ku3|component|n10:text||
UI_PiaoZi|飘字|f7ku9|component|n47:image,n49:text||
UI_Popup_zhongjiang|Popup_zhongjiang|f7kuh|component|n0:UI_Component144||t0
UI_QuXiaoAnNiu|取消按钮|f7ku6|button|n3:image,title:text||
UI_TongYongTiShi|通用提示|f7ku1|component|n15:image,n7:text,n22:UI_Component7_1,n20:UI_Button18,n21:UI_QuXiaoAnNiu,n23:image|c1|
UI_UserLogin|UserLogin|gek546|component|n15:image,n7:text,n20:UI_Button18,n24:UI_Component142,n25:input||
UI_Button21|Button21|s41h1t|button|n0:UI_Component145,n1:image|button|
UI_Button22|Button22|s41h1x|button|n0:image,n1:image,title:text|c1|
UI_Component144|Component144|f7kui|component|n4:image,n0:image,n3:text||
UI_Component145|Component145|s41h1s|component|n30:loader,n32:text|c1|
UI_Component150|Component150|s41h28|component|n53:image,n55:text||
UI_Component16|Component16|spunr|component|n15:image,n3:image,n17:text,n19:UI_Component5||
UI_Component5|Component5|spunu|button|n0:image||
UI_LiShiJiLu|历史记录|f7kub|component|n2:image,n12:UI_Button11,n13:text,n26:list,n16:group||
)";

// A class that both games have but design differently gets a line in each game's own block, even
// under one item id: UI_CardItem is s41h31 in both, with three controllers here and two in
// roulette. Moving such a line to the common block would give roulette two entries for the class,
// and the lookups would find the common one first.
const char* kDiceOnly = R"(
UI_Button14|Button14|f7kul|button|n0:image|button|
UI_Component21|Component21|f7kun|component|n8:text||
UI_Popup_rule|Popup_rule|f7kuk|component|n4:image,n6:UI_Button14,n7:text,n8:UI_Component21,n11:image,n13:group||
UI_Button23|Button23|kj0q4w|button|n0:image,n1:image|button|
UI_Button24|Button24|kj0q4x|button|n0:image,n1:image|button|
UI_Button4|Button4|spun12|button|n5:image,n1:image,n7:movie,n8:UI_Component165,n11:UI_Component166|c1,c2|t0
UI_CardItem|CardItem|s41h31|component|n82:image,n68:UI_Component163,n72:UI_Component164,title:text,n75:text,n76:text,n38:component|c1,c2,c3|t0
UI_Combet|Combet|v5oh4z|component|n30:loader,n32:text|c1|
UI_Component146|Component146|s41h1u|component|n3:image,n7:UI_Button21,n40:UI_Button21,n41:UI_Button21,n42:UI_Button21,n43:UI_Button21,n44:UI_Button21,n39:UI_Component16|c1|
UI_Component147|Component147|s41h23|component|n45:image,n49:image,n47:loader,n46:image,n48:text,n24:text|c1|t0
UI_Component149|Component149|s41h25|component|n49:list,n52:UI_Component147,n47:UI_Button22||
UI_Component151|Component151|s41h29|component|n54:image,n53:UI_Component150,n46:text||
UI_Component152|Component152|s41h2j|component|n84:image,n85:image,n86:image,n88:image,n91:image,n87:image,n89:image,n90:image,n92:image,n93:image,n94:image||
UI_Component153|Component153|s41h2u|component|n66:image,n73:UI_Component161,n72:UI_Component161,n71:UI_Component161,n67:image||t0,t1
UI_Component156|Component156|s41h36|component|n64:image,CardItem_1:UI_CardItem,CardItem_2:UI_CardItem,CardItem_3:UI_CardItem||
UI_Component157|Component157|s41h3e|component|n77:loader||
UI_Component158|Component158|s41h3f|component|n73:image,n74:text,n78:list||
UI_Component159|Component159|s41h44|component|n10:text|c1|
UI_Component160|Component160|s41h45|component|n21:image,n23:list,n10:UI_Component159,n24:image|c1|
UI_Component161|Component161|j08i4c|component|n74:image,n75:image,n76:image,n77:image,n78:image,n79:image|c1|
UI_Component162|Component162|j08i4g|component|n76:image,n77:list,n78:text,n79:text|c1|
UI_Component163|Component163|og414i|component|n68:image,n21:text||
UI_Component164|Component164|og414j|component|n72:image,n21:text||
UI_Component165|Component165|b34u57|component|n8:image,n9:image,n10:text||
UI_Component166|Component166|cxel5b|component|n11:image,n12:text||
UI_Main|Main|bqe00|component|n57:UI_Component152,n4:UI_Component156,n66:UI_Component153,n0:UI_hud2,n22:UI_Component149,n9:UI_Component146,n45:UI_Component151,bet_area:component,n73:UI_Component158||
UI_Popup_jieguo|Popup_jieguo|j08i4f|component|n76:UI_Component162||t1
UI_hud2|hud2|spunp|component|n23:UI_Button3,n28:UI_Button20,n22:UI_Button2,n24:UI_Button4,n25:text,n26:text,n30:UI_Button24,n29:UI_Button23||
)";

// One class name can stand for different designs: UI_Button24 is l9r36w with two nested components
// here, but kj0q4x with two images in dice. UI_Component156 holds eight CardItem children here
// against three there, so their number has to come from the game's own table.
const char* kRouletteOnly = R"(
UI_Button24|Button24|l9r36w|button|n1:UI_Component170,n0:UI_Component158|button,c1|
UI_Button25|Button25|huph7g|button|n1:image,n0:image|button|
UI_Button26|Button26|huph7h|button|n1:image,n0:image|button|
UI_Button4|Button4|spun12|button|n4:image,n1:image,n8:movie,n7:UI_Component173,n10:UI_Component174|c1,c2|t0
UI_CardItem|CardItem|s41h31|component|n84:image,n82:image,title:text,n75:text,n38:component,n21:text,n22:text|c1,c2|t0
UI_Com_bet|Com_bet|b10y6o|component|n30:loader,n32:text|c1|
UI_Component146|Component146|s41h1u|component|n3:image,n40:UI_Button21,n41:UI_Button21,n42:UI_Button21,n43:UI_Button21,n44:UI_Button21,n39:UI_Component16|c1|
UI_Component147|Component147|s41h23|component|n45:image,n49:image,n47:UI_Component166,n46:image,n48:text,n24:text|c1|t0
UI_Component149|Component149|s41h25|component|n54:image,n49:list,n52:UI_Component147,n47:UI_Button22||
UI_Component151|Component151|s41h29|component|n54:image,n53:UI_Component150,n46:text||t0
UI_Component152|Component152|s41h2j|component|n95:image||
UI_Component153|Component153|s41h2u|component|n78:UI_Component172||
UI_Component156|Component156|s41h36|component|n64:image,n96:UI_Component153,CardItem_1:UI_CardItem,CardItem_2:UI_CardItem,CardItem_3:UI_CardItem,CardItem_4:UI_CardItem,CardItem_5:UI_CardItem,CardItem_6:UI_CardItem,CardItem_7:UI_CardItem,CardItem_8:UI_CardItem||
UI_Component158|Component158|s41h3f|component|n85:image,n86:image,n87:UI_Component165||
UI_Component160|Component160|s41h45|component|n21:image,n26:text,n28:UI_Component167|c1,c2|
UI_Component162|Component162|j08i4g|component|n84:image,n85:image,n86:image,n87:UI_Component168||t0
UI_Component165|Component165|l16p54|component|n82:image,n83:image,n85:image,n84:text|c1|
UI_Component166|Component166|l16p5c|component|n47:loader,n48:shape||
UI_Component167|Component167|l16p5z|component|n30:image,n27:image,n29:text|c1|
UI_Component168|Component168|r96d69|component|n87:image||
UI_Component169|Component169|l9r36t|component|n86:image,n87:UI_Component165||
UI_Component170|Component170|l9r36u|component|n84:image,n89:list||
UI_Component171|Component171|bl6b6x|component|n80:image,n79:text||
UI_Component172|Component172|lomb7b|component|n79:image,n76:UI_Component162,n78:UI_Component171||t0
UI_Component173|Component173|lzy480|component|n7:image,n8:image,n9:text||
UI_Component174|Component174|vg6h89|component|n10:image,n11:text||
UI_Main|Main|bqe00|component|n57:UI_Component152,n4:UI_Component156,n22:UI_Component149,n9:UI_Component146,n45:UI_Component151,bet_area:component,n0:UI_hud2,n73:UI_Button24,n75:UI_Popup_jieguo|c1|
UI_Popup_jieguo|Popup_jieguo|j08i4f|component|n77:shape,n76:UI_Component172||
UI_hud2|hud2|spunp|component|n23:UI_Button3,n28:UI_Button20,n22:UI_Button2,n24:UI_Button4,n25:text,n26:text,n33:UI_Button25,n34:UI_Button26||
)";

}  // namespace

// Names must match exactly, case included: the bet component is UI_ComBet, UI_Combet or UI_Com_bet
// depending on the game. The first match wins and an unknown name gives null. The pointer goes
// into the vector, so it holds only while classes is left unchanged.
const UiClass* UiTable::ByClass(const std::string& className) const {
  for (auto& c : classes) {
    if (c.className == className) return &c;
  }
  return nullptr;
}

// Takes the designed name without the prefix, "Main" and not "UI_Main". Names in Chinese
// characters are compared byte by byte, so the argument must use the encoding of the table text.
const UiClass* UiTable::ByComponent(const std::string& component) const {
  for (auto& c : classes) {
    if (c.component == component) return &c;
  }
  return nullptr;
}

// An unknown component gives an empty string, never a bare package id, so callers can test the
// result with empty().
std::string UiTable::UrlOfComponent(const std::string& component) const {
  const UiClass* c = ByComponent(component);
  return c ? Url(*c) : std::string();
}

const UiTable& UiTableOf(GameKind kind) {
  // All three tables are built on the first call, whichever game is asked for, so a malformed line
  // in any of them makes that call throw. A static whose initialisation threw is tried again on
  // the next call. The language lets one thread build each table while others wait.
  static const UiTable teenpatti = Parse("egupsbva", "teenpatti", kTeenPatti);
  // The joined string is a temporary that lives to the end of this statement, which is enough
  // because Parse copies the text into its stream. Dice and roulette carry the same package id, so
  // Main, bqe00 in both, has the same address in either game.
  static const UiTable dice = Parse("4ox2ar4s", "dice", (std::string(kDiceShared) + kDiceOnly).c_str());
  static const UiTable roulette = Parse("4ox2ar4s", "roulette", (std::string(kDiceShared) + kRouletteOnly).c_str());
  switch (kind) {
    case GameKind::TeenPatti: return teenpatti;
    case GameKind::Dice: return dice;
    case GameKind::Roulette: return roulette;
  }
  // A kind without a case above gets the teenpatti table.
  return teenpatti;
}

}  // namespace qel::betting_a
