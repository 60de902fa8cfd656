#include <gtest/gtest.h>

#include "betting_a/dice/DiceGame.h"
#include "betting_a/dice/Main.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Prefab.h"
#include "engine/core/TestSupport.h"
#include "engine/core/World.h"

namespace {

TEST(DiceTest, TheProfileHoldsWhatDiffersInThisGame) {
  const auto& p = qel::dice::GameProfile();
  EXPECT_EQ(p.name, "dice");
  EXPECT_EQ(p.gameName, "dice");
  EXPECT_EQ(p.version, "v1.0.13");
  EXPECT_EQ(p.apiPath, "/trevikdice_api/");
  EXPECT_EQ(p.walletPrefix(), "dice_");
  EXPECT_EQ(&qel::dice::GetGame(), &qel::dice::GetGame());

  engine::test::LogCapture log;
  qel::dice::GetGame().log().setDeBug();
  qel::dice::GetGame().log().log("[Main]");
  ASSERT_FALSE(log.lines.empty());
  EXPECT_EQ(log.lines.back().text, "[Main]   ");
}

// The sound component as a scene document makes it: its four sources found by their paths.
TEST(DiceTest, TheSoundComponentFindsItsFourSourcesInTheScene) {
  engine::test::ResetEngine();
  const nlohmann::json doc = nlohmann::json::parse(R"({ "name": "Dice",
    "components": [ { "type": "qel.dice.DiceAudioModel",
      "fields": { "home": "Dice/home", "bet": "Dice/bet", "win": "Dice/win", "shaizi": "Dice/shaizi" } } ],
    "children": [ { "name": "home", "components": [ { "type": "AudioSource" } ] },
                  { "name": "bet", "components": [ { "type": "AudioSource" } ] },
                  { "name": "win", "components": [ { "type": "AudioSource" } ] },
                  { "name": "shaizi", "components": [ { "type": "AudioSource" } ] } ] })");
  engine::GameObject* root = engine::BuildInScene(doc, engine::World::ActiveScene());
  auto* model = root->GetComponent<qel::dice::DiceAudioModel>();
  ASSERT_NE(model, nullptr);
  auto source = [](const char* path) { return engine::GameObject::Find(path)->GetComponent<engine::AudioSource>(); };
  EXPECT_EQ(model->home.get(), source("Dice/home"));
  EXPECT_EQ(model->bet.get(), source("Dice/bet"));
  EXPECT_EQ(model->win.get(), source("Dice/win"));
  EXPECT_EQ(model->own.get(), source("Dice/shaizi"));
  EXPECT_EQ(model->SourceFor("shaizi"), model->own.get());
  EXPECT_EQ(&model->game(), &qel::dice::GetGame());
  EXPECT_EQ(qel::dice::GetGame().audio().activeMusic.get(), model->home.get());
  engine::test::ResetEngine();
}

}  // namespace
