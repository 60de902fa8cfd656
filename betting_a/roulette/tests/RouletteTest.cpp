#include <gtest/gtest.h>

#include "betting_a/roulette/RouletteGame.h"
#include "betting_a/roulette/Main.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Prefab.h"
#include "engine/core/TestSupport.h"
#include "engine/core/World.h"

namespace {

TEST(RouletteTest, TheProfileHoldsWhatDiffersInThisGame) {
  const auto& p = qel::roulette::GameProfile();
  EXPECT_EQ(p.name, "roulette");
  EXPECT_EQ(p.gameName, "roulette");
  EXPECT_EQ(p.version, "v1.0.10");
  EXPECT_EQ(p.apiPath, "/silverroulette_api/");
  EXPECT_EQ(p.walletPrefix(), "roulette_");
  EXPECT_EQ(&qel::roulette::GetGame(), &qel::roulette::GetGame());

  engine::test::LogCapture log;
  qel::roulette::GetGame().log().setDeBug();
  qel::roulette::GetGame().log().log("[Main]");
  ASSERT_FALSE(log.lines.empty());
  EXPECT_EQ(log.lines.back().text, "[Main]   roulette");
}

// The sound component as a scene document makes it: its four sources found by their paths.
TEST(RouletteTest, TheSoundComponentFindsItsFourSourcesInTheScene) {
  engine::test::ResetEngine();
  const nlohmann::json doc = nlohmann::json::parse(R"({ "name": "Roulette",
    "components": [ { "type": "qel.roulette.RouletteAudioModel",
      "fields": { "home": "Roulette/home", "bet": "Roulette/bet", "win": "Roulette/win", "wheel": "Roulette/wheel" } } ],
    "children": [ { "name": "home", "components": [ { "type": "AudioSource" } ] },
                  { "name": "bet", "components": [ { "type": "AudioSource" } ] },
                  { "name": "win", "components": [ { "type": "AudioSource" } ] },
                  { "name": "wheel", "components": [ { "type": "AudioSource" } ] } ] })");
  engine::GameObject* root = engine::BuildInScene(doc, engine::World::ActiveScene());
  auto* model = root->GetComponent<qel::roulette::RouletteAudioModel>();
  ASSERT_NE(model, nullptr);
  auto source = [](const char* path) { return engine::GameObject::Find(path)->GetComponent<engine::AudioSource>(); };
  EXPECT_EQ(model->home.get(), source("Roulette/home"));
  EXPECT_EQ(model->bet.get(), source("Roulette/bet"));
  EXPECT_EQ(model->win.get(), source("Roulette/win"));
  EXPECT_EQ(model->own.get(), source("Roulette/wheel"));
  EXPECT_EQ(model->SourceFor("wheel"), model->own.get());
  EXPECT_EQ(&model->game(), &qel::roulette::GetGame());
  EXPECT_EQ(qel::roulette::GetGame().audio().activeMusic.get(), model->home.get());
  engine::test::ResetEngine();
}

}  // namespace
