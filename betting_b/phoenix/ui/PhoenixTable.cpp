#include <sstream>
#include <tuple>
#include <utility>
#include <stdexcept>

#include "betting_b/phoenix/ui/PhoenixBinder.h"

namespace betting_b::phoenix {
namespace {

namespace ui = engine::ui;

// One line per component: name, base (c component, b button, p progress bar), item id, then
// "|" controllers "|" children as name:kind "|" transitions. A kind starting with an upper
// case letter or a digit names a nested component of the package.
constexpr const char* kRows = R"(
10ubtn b rvu6k01 | button | n102:image title:text n100:image |
Btn_close c rvu6k02 | | closeButton:closeButton |
Btn_help b rvu6k03 | button | n0:image n1:image title:text |
Btn_sound b rvu6k04 | button | n0:image n1:image n3:image |
Button18 b rvu6k05 | button | n0:image title:text |
Button19 b rvu6k06 | button | n0:image n1:image title:text |
Button2 b rvu6k07 | button | n0:image n1:image title:text |
Button20 b rvu6k08 | button | n0:image n1:image title:text |
Button21 b rvu6k09 | button | n0:image n1:image title:text |
Button4 b rvu6k0a | c1 c2 | n0:image n1:image n5:movie n6:Component113 n9:Component114 | t0
closeButton b rvu6k0b | | n2:image |
Com_my_atk c rvu6k0c | | tf_atk:text |
Com_other_atk c rvu6k0d | | tf_atk:text |
Com_unit c rvu6k0e | | content:Com_unit_content |
Com_unit_container c rvu6k0f | | |
Com_unit_content c rvu6k0g | | bp:loader bpblur:loader splashGraph:ComSwfMovieClip |
Component113 c rvu6k0h | | n6:image n7:image n8:text |
Component114 c rvu6k0i | | n9:image n10:text |
Component16 c rvu6k0j | | n15:image n3:image n5:Component5 n17:text |
Component19 p rvu6k0k | | n229:image bar:image n232:image title:text |
Component33 b rvu6k0l | c1 | n12:Component34 n13:Component35 jiantou:ComSwfMovieClip dianji:ComSwfMovieClip |
Component34 b rvu6k0m | | locale_kaishiyici:loader |
Component35 b rvu6k0n | | locale_zidongkaishi:loader |
Component5 b rvu6k0o | | n36:image |
Component61 b rvu6k0p | c1 | n235:image n237:image n232:image n239:image n233:image n236:text guang:ComSwfMovieClip |
Component62 c rvu6k0q | | n91:text n96:image n93:text n94:image n95:text |
Component63 c rvu6k0r | | |
Component64 c rvu6k0s | | n191:text n194:text locale_jiangjinbeishu:loader locale_shengyucishu:loader |
Component69 c rvu6k0t | c1 | n91:text n94:image n95:text n96:text n98:image n99:text |
Component70 c rvu6k0u | c1 | n60:image n74:image n75:Component71 locale_zhongjiang:loader n79:image n80:image n81:image n82:text n83:text n84:text n86:text n87:text n88:text n89:text n90:text n97:list n98:Component69 locale_canyu:loader |
Component71 c rvu6k0v | c1 | n75:image n76:image |
Component90 b rvu6k0w | | n43:image n41:image n42:text |
ComSwfMovieClip c rvu6k0x | | |
hud2 c rvu6k0y | | btn_sound:Btn_sound btn_quest:Button4 btn_clean:Button19 btn_help:Btn_help btn_rank:Button20 btn_shop:Button21 |
Main c rvu6k0z | c1 | bg_jpg:loader n137:image fenghuang2:graph fenghuang:ComSwfMovieClip fenghuangjinru:ComSwfMovieClip zhandou:ComSwfMovieClip zhandou2:ComSwfMovieClip n234:image n85:image guang1:SlotScroller guang2:SlotScroller guang3:SlotScroller guang4:SlotScroller guang5:SlotScroller n229:Component19 paiduikaishi:graph laohujinew001_shuzi:graph n235:Component61 chushuzi01:ComSwfMovieClip n135:text laohujinew001_dianji2:graph n181:Component63 zuanshi:graph yaoshi:graph yanhua:ComSwfMovieClip chushuzi02:ComSwfMovieClip chushuzi03:ComSwfMovieClip n248:graph n262:Component65 n266:Component16 n223:Component64 slot_reward_line:SlotRewardLine n80:10ubtn n81:10ubtn n82:10ubtn n240:10ubtn n9:Component33 slot_number_scroller:SlotNumberScroller com_loading:Popup_jiazai n263:hud2 n41:Component90 |
Popup c rvu6k10 | | win1:graph win2:graph win3:graph win6:graph win5:graph win4:graph win7:graph |
Popup_history c rvu6k11 | c1 | n0:image frame:Btn_close n101:list n102:Button2 n103:Button2 n109:Button2 n110:Button2 n112:text n114:group |
Popup_jiazai c rvu6k12 | | n3:movie |
Popup_tongyong c rvu6k13 | | n15:image n3:text n8:Button18 n7:取消按钮 n24:group |
SlotNumberScroller c rvu6kzq | | tf_reward:text |
SlotRewardLine c rvu6kzp | | |
SlotScroller c kcxfkzm | | l1:Com_unit_container l2:Com_unit_container |
testUi c rvu6k14 | | n1:ComSwfMovieClip |
取消按钮 b rvu6k15 | | n3:image title:text |
Component65 c rvu6k16 | | n0:image |
)";

bool ToolkitKind(const std::string& kind) {
  for (const char* k : {"image", "loader", "text", "list", "movie", "group", "graph"})
    if (kind == k) return true;
  return false;
}

std::string ClassName(const std::string& component) {
  return component == "取消按钮" ? "UI_QuXiaoAnNiu" : "UI_" + component;
}

std::vector<std::string> Words(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> out;
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

std::vector<PhoenixClass> Parse() {
  std::vector<PhoenixClass> rows;
  std::istringstream lines(kRows);
  for (std::string line; std::getline(lines, line);) {
    if (line.empty()) continue;
    std::vector<std::string> parts;
    std::string::size_type from = 0;
    for (;;) {
      const auto bar = line.find('|', from);
      parts.push_back(line.substr(from, bar == std::string::npos ? std::string::npos : bar - from));
      if (bar == std::string::npos) break;
      from = bar + 1;
    }
    const std::vector<std::string> head = Words(parts.at(0));
    PhoenixClass row;
    row.component = head.at(0);
    row.className = ClassName(row.component);
    row.base = head.at(1) == "b" ? ui::Kind::Button : head.at(1) == "p" ? ui::Kind::ProgressBar : ui::Kind::Component;
    row.item = head.at(2);
    row.controllers = Words(parts.at(1));
    for (const std::string& w : Words(parts.at(2))) {
      const auto colon = w.find(':');
      const std::string kind = w.substr(colon + 1);
      row.children.push_back({w.substr(0, colon), ToolkitKind(kind) ? kind : ClassName(kind)});
    }
    row.transitions = Words(parts.at(3));
    rows.push_back(std::move(row));
  }
  return rows;
}

ui::Kind KindOf(const PhoenixBinding& b) {
  if (b.nested()) return PhoenixTable::ByClass(b.kind)->base;
  if (b.kind == "image") return ui::Kind::Image;
  if (b.kind == "loader") return ui::Kind::Loader;
  if (b.kind == "text") return ui::Kind::Text;
  if (b.kind == "list") return ui::Kind::List;
  if (b.kind == "movie") return ui::Kind::MovieClip;
  if (b.kind == "group") return ui::Kind::Group;
  return ui::Kind::Graph;
}

// Pages of the controllers the game reads (the others have two).
int PagesOf(const std::string& component, const std::string& controller) {
  if (controller == "button") return 2;
  if (component == "Main" || component == "Popup_history" || component == "Component71") return 4;
  if (component == "Button4" && controller == "c1") return 3;
  if (component == "Component70") return 3;
  return 2;
}

// The sample layout: the main view, the reels and their cells.
std::pair<float, float> SizeOf(const std::string& component) {
  if (component == "Main") return {750, 1334};
  if (component == "SlotScroller") return {125, 375};
  if (component == "Com_unit" || component == "Com_unit_content") return {125, 125};
  if (component == "SlotRewardLine") return {625, 375};
  return {100, 100};
}

void PlaceChild(const std::string& component, ui::ChildDesign& child) {
  if (component == "Com_unit_content" && (child.name == "bp" || child.name == "bpblur")) {
    child.x = child.y = 7.5f;
    child.width = child.height = 110;
  }
  if (component == "Main" && child.name.rfind("guang", 0) == 0) {
    child.x = 62.5f + 125.0f * static_cast<float>(child.name.back() - '1');
    child.y = 400;
  }
  if (component == "Main" && child.name == "slot_reward_line") {
    child.x = 62.5f;
    child.y = 400;
  }
}

}  // namespace

std::string PhoenixClass::url() const { return std::string("ui://") + PhoenixTable::kPackageId + item; }

const std::vector<PhoenixClass>& PhoenixTable::classes() {
  static const std::vector<PhoenixClass> rows = Parse();
  return rows;
}

const PhoenixClass* PhoenixTable::ByClass(const std::string& className) {
  for (const PhoenixClass& c : classes())
    if (c.className == className) return &c;
  return nullptr;
}

const PhoenixClass* PhoenixTable::ByComponent(const std::string& component) {
  for (const PhoenixClass& c : classes())
    if (c.component == component) return &c;
  return nullptr;
}

ui::PackageDesign BuildPhoenixPackage() {
  ui::PackageDesign p;
  p.id = PhoenixTable::kPackageId;
  p.name = PhoenixTable::kPackageName;
  for (const PhoenixClass& cls : PhoenixTable::classes()) {
    ui::ItemDesign item;
    item.id = cls.item;
    item.name = cls.component;
    item.kind = cls.base;
    std::tie(item.width, item.height) = SizeOf(cls.component);
    for (const std::string& c : cls.controllers) {
      ui::ControllerDesign cd;
      cd.name = c;
      const int pages = PagesOf(cls.component, c);
      for (int i = 0; i < pages; ++i) cd.pages.push_back(c == "button" ? (i == 0 ? "up" : "down") : "p" + std::to_string(i));
      item.controllers.push_back(cd);
    }
    for (const PhoenixBinding& b : cls.children) {
      ui::ChildDesign cd;
      cd.kind = KindOf(b);
      cd.name = b.name;
      cd.width = 50;
      cd.height = 50;
      if (b.nested()) {
        cd.url = PhoenixTable::ByClass(b.kind)->item;
        std::tie(cd.width, cd.height) = SizeOf(PhoenixTable::ByClass(b.kind)->component);
      }
      PlaceChild(cls.component, cd);
      item.children.push_back(cd);
    }
    for (const std::string& t : cls.transitions) {
      ui::TransitionDesign td;
      td.name = t;
      ui::TransitionItemDesign ti;
      ti.property = "alpha";
      ti.duration = 0.5f;
      ti.from = {1};
      ti.to = {1};
      ti.ease = "Linear";
      td.items.push_back(ti);
      item.transitions.push_back(td);
    }
    p.items.push_back(item);
  }
  return p;
}

}  // namespace betting_b::phoenix
