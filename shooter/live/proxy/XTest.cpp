/*
 * Performs the development build's host calls on the phone. OnClick starts the server with this
 * component as handler; each message is then shown, unpacked and passed to SdkManager, whose
 * answer returns through ProxyServer under the same id.
 */
#include "shooter/live/proxy/XTest.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/scene/SceneManager.h"
#include "engine/text/Format.h"
#include "shooter/live/LogMask.h"
#include "shooter/live/proxy/ProxyServer.h"
#include "shooter/live/records/ProxyRecords.h"
#include "shooter/live/sdk/SdkManager.h"

namespace XGame {

void XTest::OnClick() { ProxyServer::StartServer(this); }

void XTest::OnEnterGame() { engine::SceneManager::LoadScene(kLauncherScene); }

void XTest::OnEnterTest() {
  if (m_hintPanel) m_hintPanel->SetActive(false);
}

void XTest::RefreshText(const std::string& text) {
  engine::Log::Warning(engine::text::Format("<proxy> {0}", text));
  if (m_logText) m_logText->text += "\n" + text;
  // Headless, the layout group arranges nothing; the text is in place at once.
}

void XTest::OnStart(const std::string& text) { RefreshText(text); }

void XTest::OnConnect(const std::string& text) { RefreshText(text); }

void XTest::OnMessage(const std::string& text) {
  // Masked first, since the text goes both to the log and onto the screen.
  RefreshText(MaskCredentials(text));
  ReqProxyMsg req;
  if (!req.Unpack(text)) return;  // logged by the record layer
  const std::int32_t id = req.id;
  // The answer may come after this component is gone; then only the screen line is skipped and the
  // answer is still sent.
  engine::Ref<XTest> self(this);
  SdkManager::getInstance().request(req.name, req.args, [self, id](const std::string& answer) {
    if (self) self->RefreshText(engine::text::Format("<sdk> [{0}] resp {1}", id, MaskCredentials(answer)));
    RespProxyMsg resp;
    // The client finds its callback by this number, so request 700 must be answered as 700.
    resp.id = id;
    resp.resp = answer;
    ProxyServer::Send(resp);
  });
}

TREVIK_REGISTER_COMPONENT(XTest, "XGame.XTest", .Field("m_logText", &XTest::m_logText)
                                                    .Field("m_group", &XTest::m_group)
                                                    .Field("m_hintPanel", &XTest::m_hintPanel));

}  // namespace XGame
