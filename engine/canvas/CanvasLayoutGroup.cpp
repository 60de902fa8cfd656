/*
 * Places the children of layout groups in rows, columns or grids, putting the work off until
 * someone asks for it. Setters, enabling and outside notices only mark a group due and queue it.
 * ArrangePending then empties the queue, outer groups first, and has Arrange measure the children,
 * fit the group's own rectangle and move each child. The queue, the list of groups that are on,
 * the size-change counter and the arranging flag are function statics shared by all groups without
 * a lock. The registration at the end feeds document fields through the same setters, so loaded
 * values meet the same checks.
 */
#include "engine/canvas/CanvasLayoutGroup.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "engine/canvas/CanvasFields.h"
#include "engine/canvas/CanvasPlacement.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

// How many times one group arranges in one call of ArrangePending, at most.
constexpr int kMaxArrangesPerPass = 4;

// The groups due to arrange, in the order they became due.
std::vector<Ref<CanvasLayoutGroup>>& Due() {
  static std::vector<Ref<CanvasLayoutGroup>> list;
  return list;
}
// The groups that are on, and the count of size changes anywhere: when it moved on, each
// group that is on looks whether its own size changed.
std::vector<CanvasLayoutGroup*>& On() {
  // Raw pointers, so a group has to leave this list before it dies: OnDisable and the destructor
  // both erase it.
  static std::vector<CanvasLayoutGroup*> list;
  return list;
}
std::uint64_t& SizeChanges() {
  static std::uint64_t changes = 0;
  return changes;
}
bool& Arranging() {
  static bool arranging = false;
  return arranging;
}
// While a group arranges, what it reads of the places arranges nothing more.
class ArrangingScope {
 public:
  // The former value is kept because scopes nest: Arrange opens one inside that of ArrangePending,
  // and its end must leave the flag true for the groups still to come.
  ArrangingScope() : before_(Arranging()) { Arranging() = true; }
  ~ArrangingScope() { Arranging() = before_; }
  ArrangingScope(const ArrangingScope&) = delete;
  ArrangingScope& operator=(const ArrangingScope&) = delete;

 private:
  bool before_;
};

// Zero passes; NaN, infinities and negative values do not.
bool Usable(float v) { return std::isfinite(v) && v >= 0; }
bool Usable(glm::vec2 v) { return Usable(v.x) && Usable(v.y); }

// Counts the object itself, so a root has depth 1 and null has 0.
int Depth(const GameObject* go) {
  int depth = 0;
  for (; go; go = go->parent()) ++depth;
  return depth;
}

// Where the block lies in the free space, in parts of that space: across from the left, down
// from the top.
glm::vec2 AlignmentParts(CanvasChildAlignment a) {
  // Three alignments to a line: value 5 gives 5 % 3 = 2 and 5 / 3 = 1, so parts (1.0, 0.5), at the
  // right edge and halfway down.
  const int i = static_cast<int>(a);
  return {static_cast<float>(i % 3) * 0.5f, static_cast<float>(i / 3) * 0.5f};
}

}  // namespace

// Defined here so that the registration below links in with every user of the class.
CanvasLayoutGroup::~CanvasLayoutGroup() { std::erase(On(), this); }

// due_ keeps a waiting group from being queued twice. A direct Arrange clears due_ but leaves the
// queue entry, so a later mark can add a second one; ArrangePending then arranges at the first and
// skips the other.
void CanvasLayoutGroup::MarkDue() {
  if (arranging_) return;  // its own placing of the children
  if (due_) return;
  due_ = true;
  Due().emplace_back(this);
}

void CanvasLayoutGroup::Changed(const GameObject* object) {
  if (!object) return;
  if (auto* group = object->GetComponent<CanvasLayoutGroup>()) group->MarkDue();
}

// Cheap on purpose of the caller's path: it compares nothing here, and however many changes come
// before the next ArrangePending, they cost one pass over the groups.
void CanvasLayoutGroup::SizesChanged() { ++SizeChanges(); }

void CanvasLayoutGroup::OnEnable() {
  auto& on = On();
  if (std::find(on.begin(), on.end(), this) == on.end()) on.push_back(this);
  MarkDue();
}

void CanvasLayoutGroup::OnDisable() {
  // Arrange is called directly because ArrangePending drops a group that is not active and
  // enabled. When the object was hidden instead, enabled() is still true and nothing is placed
  // here.
  std::erase(On(), this);
  // Switched off with its object still shown: what was due is given, then the places hold.
  if (!enabled() && gameObject()->activeInHierarchy() && due_) Arrange();
}

// The first group to get here serves the due groups of all objects; those after it usually find
// the queue empty.
void CanvasLayoutGroup::LateUpdate() { ArrangePending(); }

void CanvasLayoutGroup::ArrangePending() {
  // Arrange reads rectangles, and such reads lead back here; without this return they would start
  // a second pass in the middle of the first.
  if (Arranging()) return;
  static std::uint64_t checked = 0;
  if (checked != SizeChanges()) {
    checked = SizeChanges();
    ArrangingScope scope;  // the sizes are read as they are
    for (CanvasLayoutGroup* g : On()) {
      auto* own = g->gameObject()->GetComponent<CanvasPlacement>();
      // arrangedFor_ starts at -1 by -1, so a group that has never arranged differs from any real
      // size. The exact comparison works because the stored size was copied from the same
      // rectangle.
      if (own && own->rect().size != g->arrangedFor_) g->MarkDue();
    }
  }
  auto& due = Due();
  if (due.empty()) return;
  ArrangingScope scope;
  std::vector<std::pair<Ref<CanvasLayoutGroup>, int>> counts;
  // Finds or adds this call's counter for a group. The reference points into the vector and lasts
  // only until the next group is added, so use it before asking for another.
  auto arranged = [&](CanvasLayoutGroup* g) -> int& {
    for (auto& [ref, n] : counts) {
      if (ref.get() == g) return n;
    }
    return counts.emplace_back(g, 0).second;
  };
  // Arranging can make further groups due, and they are taken in the next round. The limit per
  // group is what ends the loop when groups keep marking each other.
  while (!due.empty()) {
    std::vector<std::pair<int, Ref<CanvasLayoutGroup>>> batch;
    for (const Ref<CanvasLayoutGroup>& ref : due) {
      if (CanvasLayoutGroup* g = ref.get()) batch.emplace_back(Depth(g->gameObject()), ref);
    }
    // Emptied before anything arranges, so that marks made by the batch collect for the next
    // round. A group still waiting in this batch has due_ set and is not queued again; it arranges
    // once, with its parent's result already in place.
    due.clear();
    // Outer groups go first because they may resize the groups under them. The stable sort keeps
    // groups of equal depth in the order they became due.
    std::stable_sort(batch.begin(), batch.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& [depth, ref] : batch) {
      CanvasLayoutGroup* g = ref.get();
      if (!g || !g->due_) continue;
      if (!g->isActiveAndEnabled()) {
        g->due_ = false;  // switched on or shown again, it is due again
        continue;
      }
      int& n = arranged(g);
      // With a limit of 4, the fifth try is dropped and logged, and later tries in the same call
      // are dropped silently. The counters are local, so the next call starts afresh.
      if (++n > kMaxArrangesPerPass) {
        g->due_ = false;
        if (n == kMaxArrangesPerPass + 1) {
          Log::Warning("CanvasLayoutGroup '" + g->objectName() + "': its children keep changing its layout; it stops after " +
                       std::to_string(kMaxArrangesPerPass) + " times");
        }
        continue;
      }
      g->Arrange();
    }
  }
}

void CanvasLayoutGroup::Arrange() {
  // Cleared before the early return too, so a group without a placement does not stay due.
  due_ = false;
  auto* own = gameObject()->GetComponent<CanvasPlacement>();
  if (!own || arranging_) return;
  ArrangingScope scope;
  arranging_ = true;

  std::vector<CanvasPlacement*> items;
  for (const auto& child : gameObject()->children()) {
    // activeSelf looks at the child's own switch only, so the layout comes out the same while the
    // group's object is itself hidden.
    if (!child->activeSelf() || child->IsDestroyPending()) continue;
    if (auto* p = child->GetComponent<CanvasPlacement>()) items.push_back(p);
  }
  const int n = static_cast<int>(items.size());
  const bool grid = direction_ == CanvasLayoutDirection::Grid;
  const glm::vec2 pads{padding_.left + padding_.right, padding_.top + padding_.bottom};

  // The block the children fill together.
  int columns = 1, rows = 1;
  glm::vec2 block{0.0f};
  if (grid) {
    if (n > 0) {
      switch (constraint_) {
        case CanvasGridConstraint::Flexible: {
          const float free = own->rect().width() - pads.x;
          const float step = cellSize_.x + spacing_.x;
          // k cells need k * cell + (k - 1) * spacing, hence the one spacing added to the free
          // width: with 320 free, cells of 100 and spacing 10, 330 / 110 gives 3 columns. A step
          // of zero would divide by zero, so all children then share one row.
          columns = step > 0 ? static_cast<int>(std::floor((free + spacing_.x) / step)) : n;
          // At least one column, even when a cell is wider than the free space, and never more
          // columns than children.
          columns = std::clamp(columns, 1, n);
          // Rounds up: 7 children in 3 columns make (7 + 2) / 3 = 3 rows.
          rows = (n + columns - 1) / columns;
          break;
        }
        case CanvasGridConstraint::FixedColumnCount:
          // With fewer children than columns the block shrinks to the children, so the alignment
          // works on filled cells. The divisor below is at least 1, since SetConstraint refuses
          // smaller counts and n is above 0 here.
          columns = std::min(constraintCount_, n);
          rows = (n + columns - 1) / columns;
          break;
        case CanvasGridConstraint::FixedRowCount:
          rows = std::min(constraintCount_, n);
          columns = (n + rows - 1) / rows;
          break;
      }
      // Spacing lies only between cells: 3 columns of 100 with spacing 10 are 320 wide. Without
      // children this is skipped and the block stays zero.
      block = glm::vec2(static_cast<float>(columns), static_cast<float>(rows)) * cellSize_ +
              glm::vec2(static_cast<float>(columns - 1), static_cast<float>(rows - 1)) * spacing_;
    }
    for (CanvasPlacement* p : items) p->SetSize(cellSize_);
  } else {
    const bool row = direction_ == CanvasLayoutDirection::Row;
    for (int i = 0; i < n; ++i) {
      // Along the line sizes add up, across it the largest counts: a row of 50 by 20 and 70 by 40
      // with spacing 10 gives a block of 130 by 40.
      const glm::vec2 s = items[static_cast<std::size_t>(i)]->rect().size;
      if (row) {
        block.x += s.x + (i > 0 ? spacing_.x : 0.0f);
        block.y = std::max(block.y, s.y);
      } else {
        block.y += s.y + (i > 0 ? spacing_.y : 0.0f);
        block.x = std::max(block.x, s.x);
      }
    }
  }

  // Its own size, where it follows the children.
  if (fitWidth_ || fitHeight_) {
    // A flexible grid has already counted its columns from the old width, so fitting the width
    // closes the rectangle around those columns: 350 free with the cells above becomes 320.
    glm::vec2 size = own->rect().size;
    if (fitWidth_) size.x = block.x + pads.x;
    if (fitHeight_) size.y = block.y + pads.y;
    if (size != own->rect().size) own->SetSize(size);
  }

  // Read again, as the fit may have changed it. Recording the size after the fit keeps the group's
  // own fit from looking like an outside change in ArrangePending.
  const CanvasRect r = own->rect();
  arrangedFor_ = r.size;
  // Negative when the block is larger than the room: the overflow then goes to the right and
  // bottom for upper left, and to both sides equally for the centre.
  const glm::vec2 free = r.size - pads - block;
  const glm::vec2 parts = AlignmentParts(alignment_);
  const float left = r.x() + padding_.left + free.x * parts.x;
  // y grows upward, so the top edge is y plus height and everything is placed by subtracting from
  // it.
  const float top = r.y() + r.height() - padding_.top - free.y * parts.y;

  if (grid) {
    for (int i = 0; i < n; ++i) {
      const bool alongRows = startAxis_ == CanvasGridStartAxis::Horizontal;
      // Child 5 lands in column 2, row 1 when filling along rows of 3 columns, and in column 1,
      // row 2 when filling down columns of 3 rows.
      const int column = alongRows ? i % columns : i / rows;
      const int row = alongRows ? i / columns : i % rows;
      items[static_cast<std::size_t>(i)]->MoveRectTo(
          {left + static_cast<float>(column) * (cellSize_.x + spacing_.x),
           top - static_cast<float>(row) * (cellSize_.y + spacing_.y) - cellSize_.y});
    }
  } else if (direction_ == CanvasLayoutDirection::Row) {
    float x = left;
    for (CanvasPlacement* p : items) {
      const glm::vec2 s = p->rect().size;
      // The target is the lower-left corner, hence the child's height taken off as well. In a
      // block 80 high, a child 50 high aligned to the middle starts (80 - 50) * 0.5 = 15 below the
      // top.
      p->MoveRectTo({x, top - (block.y - s.y) * parts.y - s.y});
      x += s.x + spacing_.x;
    }
  } else {
    float y = top;
    for (CanvasPlacement* p : items) {
      const glm::vec2 s = p->rect().size;
      p->MoveRectTo({left + (block.x - s.x) * parts.x, y - s.y});
      y -= s.y + spacing_.y;
    }
  }
  // Cleared only after the last move, since until then MarkDue ignores the marks that moving and
  // resizing the children bring back to this group.
  arranging_ = false;
}

// ----- settings

namespace {
void Refuse(const CanvasLayoutGroup& g, const std::string& what) {
  Log::Error("CanvasLayoutGroup '" + g.objectName() + "': refused " + what + "; the group keeps its setting");
}
}  // namespace

void CanvasLayoutGroup::SetDirection(CanvasLayoutDirection direction) {
  if (direction == direction_) return;
  direction_ = direction;
  MarkDue();
}

void CanvasLayoutGroup::SetPadding(const CanvasPadding& padding) {
  // Checked before anything is stored, so one bad side refuses the whole padding.
  if (!Usable(padding.left) || !Usable(padding.right) || !Usable(padding.top) || !Usable(padding.bottom)) {
    return Refuse(*this, "a padding that is negative or not a number");
  }
  if (padding == padding_) return;
  padding_ = padding;
  MarkDue();
}

void CanvasLayoutGroup::SetSpacing(glm::vec2 spacing) {
  if (!Usable(spacing)) return Refuse(*this, "a spacing that is negative or not a number");
  if (spacing == spacing_) return;
  spacing_ = spacing;
  MarkDue();
}

void CanvasLayoutGroup::SetCellSize(glm::vec2 size) {
  if (!Usable(size)) return Refuse(*this, "a cell size that is negative or not a number");
  if (size == cellSize_) return;
  cellSize_ = size;
  MarkDue();
}

void CanvasLayoutGroup::SetConstraint(CanvasGridConstraint constraint, int count) {
  // The count is checked under Flexible too, where it is not used, so it is already valid when a
  // fixed constraint is chosen later.
  if (count < 1) return Refuse(*this, "a column or row count of " + std::to_string(count));
  if (constraint == constraint_ && count == constraintCount_) return;
  constraint_ = constraint;
  constraintCount_ = count;
  MarkDue();
}

void CanvasLayoutGroup::SetStartAxis(CanvasGridStartAxis axis) {
  if (axis == startAxis_) return;
  startAxis_ = axis;
  MarkDue();
}

void CanvasLayoutGroup::SetChildAlignment(CanvasChildAlignment alignment) {
  if (alignment == alignment_) return;
  alignment_ = alignment;
  MarkDue();
}

void CanvasLayoutGroup::SetFit(bool width, bool height) {
  if (width == fitWidth_ && height == fitHeight_) return;
  fitWidth_ = width;
  fitHeight_ = height;
  MarkDue();
}

// ----- documents

namespace {

CanvasPadding PaddingOf(const nlohmann::json& j) {
  // A wrong shape throws, whereas four numbers out of range get past here and are refused by
  // SetPadding, which logs and keeps the old padding.
  if (!j.is_array() || j.size() != 4) throw std::invalid_argument("padding must be [left, right, top, bottom]");
  return {j[0].get<float>(), j[1].get<float>(), j[2].get<float>(), j[3].get<float>()};
}

}  // namespace

TREVIK_REGISTER_COMPONENT(
    CanvasLayoutGroup, "engine.CanvasLayoutGroup",
    .Field("direction",
           [](CanvasLayoutGroup& g, const nlohmann::json& j) {
             g.SetDirection(canvas_fields::Enum<CanvasLayoutDirection>(j, 2, "direction"));
           },
           [](const CanvasLayoutGroup& g) { return nlohmann::json(static_cast<int>(g.direction())); })
    .Field("padding", [](CanvasLayoutGroup& g, const nlohmann::json& j) { g.SetPadding(PaddingOf(j)); },
           [](const CanvasLayoutGroup& g) {
             const CanvasPadding& p = g.padding();
             return nlohmann::json::array({p.left, p.right, p.top, p.bottom});
           })
    .Field("spacing", [](CanvasLayoutGroup& g, const nlohmann::json& j) { g.SetSpacing(j.get<glm::vec2>()); },
           [](const CanvasLayoutGroup& g) { return nlohmann::json(g.spacing()); })
    .Field("cellSize", [](CanvasLayoutGroup& g, const nlohmann::json& j) { g.SetCellSize(j.get<glm::vec2>()); },
           [](const CanvasLayoutGroup& g) { return nlohmann::json(g.cellSize()); })
    .Field("constraint",
           [](CanvasLayoutGroup& g, const nlohmann::json& j) {
             // The setter takes constraint and count together, so each field passes the other's
             // present value along; the two can be read in either order. fitWidth and fitHeight
             // share SetFit in the same way.
             g.SetConstraint(canvas_fields::Enum<CanvasGridConstraint>(j, 2, "constraint"), g.constraintCount());
           },
           [](const CanvasLayoutGroup& g) { return nlohmann::json(static_cast<int>(g.constraint())); })
    .Field("constraintCount",
           [](CanvasLayoutGroup& g, const nlohmann::json& j) { g.SetConstraint(g.constraint(), JsonAs<int>(j)); },
           [](const CanvasLayoutGroup& g) { return nlohmann::json(g.constraintCount()); })
    .Field("startAxis",
           [](CanvasLayoutGroup& g, const nlohmann::json& j) {
             g.SetStartAxis(canvas_fields::Enum<CanvasGridStartAxis>(j, 1, "start axis"));
           },
           [](const CanvasLayoutGroup& g) { return nlohmann::json(static_cast<int>(g.startAxis())); })
    .Field("childAlignment",
           [](CanvasLayoutGroup& g, const nlohmann::json& j) {
             g.SetChildAlignment(canvas_fields::Enum<CanvasChildAlignment>(j, 8, "child alignment"));
           },
           [](const CanvasLayoutGroup& g) { return nlohmann::json(static_cast<int>(g.childAlignment())); })
    .Field("fitWidth", [](CanvasLayoutGroup& g, const nlohmann::json& j) { g.SetFit(j.get<bool>(), g.fitHeight()); },
           [](const CanvasLayoutGroup& g) { return nlohmann::json(g.fitWidth()); })
    .Field("fitHeight", [](CanvasLayoutGroup& g, const nlohmann::json& j) { g.SetFit(g.fitWidth(), j.get<bool>()); },
           [](const CanvasLayoutGroup& g) { return nlohmann::json(g.fitHeight()); }));

}  // namespace engine
