/*
 * Pins the schema that the message numbers rest on, reading it through protobuf's descriptors. The
 * tests tie a message's position in msg.proto to its MsgType number and to the name TypeParser
 * looks up, then fix the general shape of both schema files. The last test covers the spelling
 * that enumerator names take in the log.
 */
#include <gtest/gtest.h>

#include <google/protobuf/descriptor.h>

#include <set>
#include <stdexcept>
#include <string>

#include "shooter/messages/MsgContract.h"
#include "shooter/messages/TypeParser.h"
#include "shooter/messages/msg.pb.h"
#include "shooter/messages/msg_type.pb.h"

namespace {

using google::protobuf::FileDescriptor;

TEST(Catalogue, MessagePositionIsItsNumberAndItsNameIsTheCatalogueName) {
  const FileDescriptor* file = Msg::Beat::descriptor()->file();
  const google::protobuf::EnumDescriptor* type = Msg::MsgType_descriptor();
  // The two counts are asserted first, so that one loop index can serve both as a position in the
  // file and as an enumeration number. A message inserted in the middle would shift each one after
  // it and fail here.
  ASSERT_EQ(file->message_type_count(), 178);
  ASSERT_EQ(type->value_count(), 178);
  for (int p = 0; p < file->message_type_count(); ++p) {
    const std::string name = "The" + file->message_type(p)->name();
    SCOPED_TRACE(name);
    EXPECT_EQ(Msg::TypeParser::GetMsgTypeShort(name), p);
    // ASSERT rather than EXPECT, because the next line dereferences the same lookup.
    ASSERT_NE(type->FindValueByNumber(p), nullptr);
    EXPECT_EQ(type->FindValueByNumber(p)->name(), name);
  }
  EXPECT_EQ(file->message_type(0)->name(), "Beat");
  EXPECT_EQ(file->message_type(177)->name(), "ReceiveEquipmentAdPromotionA");
  // Literal numbers hold the catalogue in place even if the schema file and the enumeration were
  // reordered together, which the loop above would accept.
  EXPECT_EQ(Msg::TypeParser::GetMsgTypeShort("TheLoginR"), 4);
  EXPECT_EQ(Msg::TypeParser::GetMsgTypeShort("TheReceiveEquipmentAdPromotionR"), 176);
  EXPECT_EQ(Msg::TypeParser::GetMsgTypeShort("TheBuyBPScoreR"), 150);
  EXPECT_EQ(Msg::TypeParser::GetMsgTypeShort("TheReceiveBPRewardA"), 149);
}

// Lookup is exact: "LoginR" lacks the "The" prefix, "theloginr" differs in case, and
// "TheBuyBpscoreR" is the log's spelling of TheBuyBPScoreR, not a catalogue key.
TEST(Catalogue, NameOutsideTheCatalogueRaises) {
  for (const char* name : {"TheNothingR", "LoginR", "theloginr", "TheBuyBpscoreR", ""}) {
    SCOPED_TRACE(name);
    EXPECT_THROW(Msg::TypeParser::GetMsgTypeShort(name), std::out_of_range);
  }
}

TEST(Catalogue, SchemaFilesHaveTheDeclaredShape) {
  const FileDescriptor* msg = Msg::Beat::descriptor()->file();
  EXPECT_EQ(msg->name(), "msg.proto");
  EXPECT_EQ(msg->package(), "Msg");
  EXPECT_EQ(msg->syntax(), FileDescriptor::SYNTAX_PROTO3);
  EXPECT_EQ(msg->dependency_count(), 0);
  EXPECT_EQ(msg->service_count(), 0);
  EXPECT_EQ(msg->extension_count(), 0);
  ASSERT_EQ(msg->enum_type_count(), 2);
  EXPECT_EQ(msg->enum_type(0)->name(), "LuckyDrawRewardType");
  EXPECT_EQ(msg->enum_type(1)->name(), "GameResType");
  EXPECT_EQ(msg->enum_type(1)->value_count(), 22);
  EXPECT_EQ(msg->enum_type(1)->FindValueByName("GR_EquipmentToken4")->number(), 21);
  for (int p = 0; p < msg->message_type_count(); ++p) {
    const google::protobuf::Descriptor* d = msg->message_type(p);
    SCOPED_TRACE(d->name());
    EXPECT_EQ(d->nested_type_count(), 0);
    // Protobuf also counts the hidden oneof it makes for a proto3 "optional" field, so this rules
    // out such fields as well.
    EXPECT_EQ(d->oneof_decl_count(), 0);
    EXPECT_LE(d->enum_type_count(), 1);
    if (d->enum_type_count() == 1) {
      EXPECT_EQ(d->enum_type(0)->name(), "Rlt");
    }
    for (int f = 0; f < d->field_count(); ++f) {
      // JSON text uses the schema names, so no field may carry a JSON name of its own.
      EXPECT_EQ(d->field(f)->name().find('_'), std::string::npos);
      EXPECT_FALSE(d->field(f)->has_json_name());
    }
  }

  const FileDescriptor* types = Msg::MsgType_descriptor()->file();
  EXPECT_EQ(types->name(), "msg_type.proto");
  EXPECT_EQ(types->package(), "Msg");
  EXPECT_EQ(types->syntax(), FileDescriptor::SYNTAX_PROTO3);
  EXPECT_EQ(types->message_type_count(), 0);
  EXPECT_EQ(types->enum_type_count(), 1);
  EXPECT_EQ(types->dependency_count(), 0);
}

TEST(Catalogue, LogNamesOfEnumerators) {
  const struct {
    const char* schema;
    const char* log;
  } cases[] = {
      {"TheReceiveBPRewardR", "TheReceiveBprewardR"},
      {"TheReceiveBPRewardA", "TheReceiveBprewardA"},
      {"TheBuyBPScoreR", "TheBuyBpscoreR"},
      {"TheBuyBPScoreA", "TheBuyBpscoreA"},
      {"TheLoginR", "TheLoginR"},
      {"TheOpenEquipment10R", "TheOpenEquipment10R"},
      {"Err_NotAllowed", "ErrNotAllowed"},
      {"LDR_Other", "LdrOther"},
      {"GR_ChickPice", "GrChickPice"},
      {"GR_EquipmentToken1", "GrEquipmentToken1"},
      {"NoTable", "NoTable"},
      {"lower_case2word", "LowerCase2Word"},
  };
  // The cases show the rule: underscores go, a letter after an underscore or digit becomes a
  // capital, and a run of capitals keeps just its first, so BPScore turns into Bpscore.
  for (const auto& c : cases) {
    EXPECT_EQ(Msg::CSharpEnumName(c.schema), c.log) << c.schema;
  }

  // Of the catalogue only the four battle-pass names read differently in the log.
  std::set<int> changed;
  const google::protobuf::EnumDescriptor* type = Msg::MsgType_descriptor();
  for (int i = 0; i < type->value_count(); ++i) {
    if (Msg::CSharpEnumName(type->value(i)->name()) != type->value(i)->name()) {
      changed.insert(type->value(i)->number());
    }
  }
  // These are the numbers of the ReceiveBPReward and BuyBPScore pairs, request and answer.
  EXPECT_EQ(changed, (std::set<int>{148, 149, 150, 151}));
}

}  // namespace
