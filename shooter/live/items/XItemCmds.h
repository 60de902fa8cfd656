#pragma once
// The viewers' cards on their road into the streamer's battle: sending a card ("pkgame.useitems",
// "pkgame.useFreeItem"), the streamer's query for what the room sent ("q"), the bullet comment
// the host passes on ("pkgame.castbarrage") and the slot selection ("kaca"). All are pooled;
// the caller fills the instance's request and sends without one:
//
//   auto cmd = XUseItemsCmd::New();
//   cmd->Request().Reset(1, itemId, 0);
//   cmd->Send();
//
// The item-use and free-card errors replace the framework's error tips. Main thread only.

#include <memory>
#include <string>

#include "shooter/live/cmd/XSocketCmd.h"
#include "shooter/live/records/HostPayloads.h"
#include "shooter/live/records/SocketPayloads.h"
#include "shooter/live/sdk/XSdkCmd.h"

namespace XGame {

// A pooled command whose request is made once per instance and refilled before each send.
template <class TReq, class TResp, class TCmd>
class XPoolReqSocketCmd : public XPoolSocketCmd<TReq, TResp, TCmd> {
 public:
  TReq& Request() { return *m_request; }

 protected:
  ReqPtr OnCreateReq() override { return m_request; }
  std::shared_ptr<TReq> m_request = std::make_shared<TReq>();
};

class XUseItemsCmd : public XPoolReqSocketCmd<ReqUseItems, RespUseItems, XUseItemsCmd> {
 public:
  std::string Path() const override;
  std::unique_ptr<XUseItemsCmd> Clone() const override { return std::make_unique<XUseItemsCmd>(); }
  // The user's cards take the answer's counts, then the backpack list is rebuilt.
  static void RefreshPorpData(const RespUseItems& resp);

 protected:
  void OnResponse(RespUseItems& resp) override;
  void OnError(std::int32_t code, const std::string& message) override;
};

class XUseFreeItemsCmd : public XPoolReqSocketCmd<ReqUseFreeItems, RespUseFreeItems, XUseFreeItemsCmd> {
 public:
  std::string Path() const override;
  std::unique_ptr<XUseFreeItemsCmd> Clone() const override { return std::make_unique<XUseFreeItemsCmd>(); }

 protected:
  void OnResponse(RespUseFreeItems& resp) override;
  void OnError(std::int32_t code, const std::string& message) override;
};

class XQueryCmd : public XPoolReqSocketCmd<ReqQuery, RespQuery, XQueryCmd> {
 public:
  std::string Path() const override;
  std::unique_ptr<XQueryCmd> Clone() const override { return std::make_unique<XQueryCmd>(); }
  // The streamer's query: monsters while the live viewer monsters are below the room's
  // limit, map items while the viewer props are, and every gift kind.
  static void SendQuery();

 protected:
  void OnResponse(RespQuery& resp) override;
};

class XCastBarrageCmd : public XPoolReqSocketCmd<ReqCastBarrage, XServerData::Resp, XCastBarrageCmd> {
 public:
  std::string Path() const override;
  std::unique_ptr<XCastBarrageCmd> Clone() const override { return std::make_unique<XCastBarrageCmd>(); }

 protected:
  void OnResponse(XServerData::Resp&) override {}
};

class XGameKacaCmd : public XPoolReqSocketCmd<ReqGameKaca, RespGameKaca, XGameKacaCmd> {
 public:
  std::string Path() const override;
  std::unique_ptr<XGameKacaCmd> Clone() const override { return std::make_unique<XGameKacaCmd>(); }
  // A slot selected: "OnClickFreePropItem" for the free slot 0, "OnClickPropItem" otherwise.
  static void SendSelect(std::int32_t slot);

 protected:
  void OnResponse(RespGameKaca&) override {}
};

// The host's bullet comment: a sent comment (state 0, type 0) goes to the live-room server.
class XGameBarrageNotifyCmd : public XSdkNotifyCmd<NotifyGameBarrage> {
 public:
  std::string Path() const override { return "onSendGameBarrageResponse"; }

 protected:
  void OnNotify(NotifyGameBarrage& notify) override;
};

// The host's wallet gets gold as type 0 and room cards as type 1, each only when it is 0 or
// more; nothing is sent when neither is.
void SendRefreshWallet(std::int64_t gold, std::int64_t roomcard);

}  // namespace XGame
