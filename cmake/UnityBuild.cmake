# Unity builds: a target's files are compiled in batches of TREVIK_UNITY_BATCH_SIZE, each batch
# one compile, so the headers that its files share (GoogleTest, the module's own headers, the
# generated schemas) are parsed once per batch instead of once per file.
#
# A file of a batch sees the unnamed-namespace helpers, aliases and `using` declarations of the
# files before it, so two files with a helper of the same name (a `Warn`, an `Instance()`, a test
# fixture) do not compile in one batch. The files listed below are such: they compile apart from
# their target's batches, each line of the list one batch of its own (files of one target whose
# helpers do not meet), a line of one file a file on its own; the rest of the target still in
# batches. A new file whose helper meets another's in its batch (a redefinition, an ambiguous
# call or an unused helper in `Unity/unity_N_cxx.cxx` or `unity_apart/TARGET/FIRST_FILE.cxx`)
# joins the list, on a line of its own or on a line of files it compiles with, or gets a distinct
# helper name; a file can leave the list once it compiles in its batch. The list was found by
# building every tree in batches (GCC with the tests and benchmarks, clang's fuzz tree) and taking
# out, at each error, the file whose helper the compiler named as the earlier one, until they built;
# its lines by adding the files of a target one at a time to a line they compile with (GCC, every
# warning an error). The generated protobuf sources always compile on their own (each defines the
# same file-level names).
#
# TREVIK_UNITY_BUILD=OFF builds every target file by file (a build that checks that each file
# includes what it uses, with CMAKE_DISABLE_PRECOMPILE_HEADERS=ON).
#
# trevik_unity_build() runs once, after every target is defined.

option(TREVIK_UNITY_BUILD "Compile the files of every library and program in batches" ON)
set(TREVIK_UNITY_BATCH_SIZE 16 CACHE STRING "Files per batch of a unity build")

# Files, from the project's root, that compile apart from their target's batches: each line one
# batch (of one file, or of files of one target, in the target's order).
set(TREVIK_UNITY_APART
  "avatar/generator/tests/AvatarGeneratorTest.cpp avatar/wardrobe/tests/SkeletonTest.cpp"
  avatar/live_show/AvatarLiveShow.cpp
  avatar/scene/tests/AvatarInitializerTest.cpp
  bench/HeapAllocations.cpp
  bench/shooter_battle/FrameModelBench.cpp
  betting_b/common/ServiceDef.cpp
  "betting_b/common/tests/PomeloClientTest.cpp betting_b/common/tests/SignalTest.cpp betting_b/common/tests/SwfAssetsTest.cpp"
  betting_b/common/tests/UILayerTest.cpp
  betting_b/greedy/tests/UiBindingTest.cpp
  betting_b/phoenix/tests/SlotScrollerTest.cpp
  betting_b/phoenix/tests/SlotWheelTest.cpp
  "betting_b/phoenix/tests/SwfPlayerTest.cpp betting_b/phoenix/tests/BinderTest.cpp"
  "engine/anim/AnimationMachine.cpp engine/anim/StateListener.cpp"
  "engine/canvas/CanvasInput.cpp engine/canvas/CanvasPointerTrigger.cpp"
  engine/canvas/CanvasRoot.cpp
  engine/core/Application.cpp
  engine/core/Assets.cpp
  engine/core/Settings.cpp
  engine/core/Time.cpp
  engine/core/World.cpp
  engine/navigation/NavMesh.cpp
  "engine/net/tests/NetTestSupport.cpp engine/net/tests/DelimitedReaderTest.cpp engine/net/tests/TcpClientTest.cpp"
  "engine/net/tests/TcpListenerTest.cpp engine/net/tests/WebSocketClientTest.cpp"
  engine/render/Material.cpp
  engine/render/tests/CameraTest.cpp
  "host/AddressableFunction.cpp host/AvatarCatalogTaskImpl.cpp host/GameCenterBridgeDelegate.cpp host/SceneLoaderUtils.cpp"
  "host/AssetPreloadingManager.cpp host/GamePreloadingTaskImpl.cpp host/LuAvatarBridgeDelegate.cpp"
  "host/GameSceneTaskImpl.cpp host/SceneBridgeDelegate.cpp"
  host/NativeBridge.cpp
  host/SceneLoaderManager.cpp
  "host/tests/GameLoadTest.cpp host/tests/LoaderTest.cpp"
  "ludo/room/lobby/AudioMainUI.cpp ludo/room/lobby/LuAudioMain.cpp"
  "ludo/room/lobby/AudioMainUICountdown.cpp ludo/room/lobby/MainUI.cpp ludo/room/match/Ludo.cpp ludo/room/match/LudoAudioPlayerBadges.cpp"
  "ludo/room/lobby/AudioMainUIEvents.cpp ludo/room/lobby/layer_GetBadgeResult.cpp"
  "ludo/room/lobby/AudioMainUIWindows.cpp ludo/room/lobby/layer_audiorule.cpp ludo/room/match/LudoAudioPlayerView.cpp"
  "ludo/room/match/AudioChess.cpp ludo/room/match/LudoAudioGameUIBadges.cpp"
  "ludo/room/match/LudoAudioGameUI.cpp ludo/room/match/SceneInput.cpp"
  ludo/room/match/LudoAudioGameUIEnd.cpp
  ludo/room/match/LudoAudioGameUIEvents.cpp
  ludo/room/match/LudoAudioGameUIHost.cpp
  ludo/room/match/LudoAudioGameUIProps.cpp
  ludo/room/match/LudoAudioPlayer.cpp
  ludo/room/match/LudoAudioPlayerProps.cpp
  ludo/room/tests/LobbyModuleTest.cpp
  "ludo/room/tests/MatchBadgesTest.cpp ludo/room/tests/ResultWindowTest.cpp"
  ludo/room/windows/GameIconFlod.cpp
  ludo/room/windows/GlobalGameIcon.cpp
  ludo/room/windows/ResultListItem.cpp
  ludo/room/windows/WinAudioGameFace.cpp
  ludo/room/windows/WinAudioGameResult.cpp
  ludo/room/windows/WinAudioGameSet.cpp
  ludo/room/windows/WinAudioShopList.cpp
  ludo/room/windows/WinBuyDetail.cpp
  ludo/room/windows/WinGameProp.cpp
  ludo/room/windows/WinMainDefault.cpp
  ludo/room/windows/WinRerollTip.cpp
  "ludo/shell/Account.cpp ludo/shell/Manager.cpp ludo/shell/MsgCache.cpp"
  "ludo/shell/AssetsManager.cpp ludo/shell/EventHandler.cpp ludo/shell/MySocket.cpp"
  "ludo/shell/BundleManager.cpp ludo/shell/GameUtil.cpp ludo/shell/NetSocket.cpp"
  "ludo/shell/ChargeManager.cpp ludo/shell/Radio.cpp"
  ludo/shell/LoginManager.cpp
  ludo/shell/NetHttp.cpp
  ludo/shell/Player.cpp
  ludo/shell/SdkManager.cpp
  "ludo/shell/devtools/tests/ProxyTest.cpp ludo/shell/devtools/tests/ReplayTest.cpp"
  ludo/shell/devtools/tests/RelayTest.cpp
  ludo/shell/tests/AudioTest.cpp
  ludo/shell/tests/BundleTest.cpp
  ludo/shell/tests/GameUtilTest.cpp
  ludo/shell/tests/ManagerTest.cpp
  "ludo/toolkit/TextFixer.cpp ludo/toolkit/cc/director.cpp"
  "ludo/toolkit/XlsxDataManager.cpp ludo/toolkit/cc/resources.cpp"
  ludo/toolkit/tests/FacadeTest.cpp
  "shooter/battle/enemies/monsters/Attackers.cpp shooter/battle/attacks/MonsterAttacks.cpp shooter/battle/team/Role.cpp shooter/battle/flow/GameModes.cpp"
  "shooter/battle/enemies/monsters/Monster12.cpp shooter/battle/enemies/monsters/Volleys.cpp shooter/battle/projectiles/AreaBullets.cpp shooter/battle/team/Leader.cpp shooter/battle/TeJiMgr.cpp shooter/battle/flow/GameMgr.cpp"
  "shooter/battle/enemies/monsters/Monster8.cpp shooter/battle/enemies/monsters/Turrets.cpp shooter/battle/projectiles/Bullet.cpp shooter/battle/projectiles/FlyingBullets.cpp shooter/battle/HudHooks.cpp shooter/battle/level/NPC.cpp"
  shooter/battle/rules/ModelHelper.cpp
  "shooter/battle/scene/StageBuilder.cpp shooter/battle/TeJi.cpp"
  shooter/battle/tests/BossRoutineTest.cpp
  "shooter/battle/tests/JoystickTest.cpp shooter/battle/tests/BossVariantTest.cpp shooter/battle/tests/BossAttackTest.cpp shooter/battle/tests/MonsterVariantTest.cpp"
  shooter/battle/tests/MonsterAttackTest.cpp
  shooter/battle/tests/RoleTest.cpp
  "shooter/battle/tests/ThemeCameraTest.cpp shooter/battle/tests/MonsterVolleyTest.cpp"
  "shooter/core/App.cpp shooter/core/data/GameData.cpp"
  "shooter/core/LoginMgr.cpp shooter/core/data/MainContainer.cpp"
  shooter/core/net/GateClient.cpp
  shooter/core/net/MainClient.cpp
  shooter/core/services/AudioMgr.cpp
  shooter/core/services/MockMgr.cpp
  shooter/core/services/XSdkMgr.cpp
  shooter/live/model/XBackPackageModel.cpp
  shooter/live/model/XUserModel.cpp
  shooter/live/proxy/ProxyServer.cpp
  "shooter/live/tests/SdkTest.cpp shooter/live/tests/UserModelTest.cpp shooter/live/tests/ItemCmdsTest.cpp shooter/live/tests/RoomSessionTest.cpp shooter/live/tests/LauncherTest.cpp shooter/live/tests/XTestRoomTest.cpp"
  shooter/live/tests/ViewerCardsTest.cpp
  shooter/messages/tests/ContractTests.cpp
  "shooter/ui/battle/BattleOverWindows.cpp shooter/ui/progression/rewards/LevelRewardWindows.cpp shooter/ui/roster/ChickenPage.cpp shooter/ui/roster/equipment/EquipmentCompositionWindows.cpp shooter/ui/live/LivePanels.cpp"
  "shooter/ui/battle/EventWindow.cpp shooter/ui/progression/shop/UIFormShop.cpp shooter/ui/progression/pack/OpenPackWindow.cpp shooter/ui/progression/quest/TaskItem.cpp"
  "shooter/ui/battle/PauseWindow.cpp shooter/ui/progression/onhook/OnHookWindow.cpp shooter/ui/roster/SkinWindow.cpp shooter/ui/roster/equipment/EquipmentTokenWindows.cpp"
  "shooter/ui/battle/ReviveWindows.cpp shooter/ui/progression/shop/UIFormShopPacks.cpp shooter/ui/progression/offers/AdPromotionWindow.cpp"
  "shooter/ui/framework/UIFormBase.cpp shooter/ui/battle/GamePlayUIMgr.cpp shooter/ui/battle/ChickenWindows.cpp shooter/ui/progression/battlepass/UIFormBattlePass.cpp shooter/ui/progression/battlepass/BpWindows.cpp shooter/ui/progression/pack/CardUIMgr.cpp"
  "shooter/ui/framework/WindowBase.cpp shooter/ui/framework/UIHelper.cpp shooter/ui/battle/ChooseWindows.cpp shooter/ui/progression/shop/ShopItems.cpp shooter/ui/progression/working/UIFormWorking.cpp shooter/ui/progression/working/WorkingRewardWindow.cpp"
  "shooter/ui/lobby/MainUIMgrPop.cpp shooter/ui/lobby/LobbyWindows.cpp shooter/ui/lobby/SettingWindow.cpp shooter/ui/lobby/LvDetailWindow.cpp"
  shooter/ui/lobby/TopUIControl.cpp
  "shooter/ui/progression/daily/DailyWindows.cpp shooter/ui/roster/ChooseCaptainWindow.cpp shooter/ui/live/LiveRoomMenu.cpp shooter/ui/lobby/GuideMgr.cpp"
  "shooter/ui/progression/offers/GiftWindows.cpp shooter/ui/roster/equipment/EquipmentWindow.cpp"
  "shooter/ui/progression/offers/OfferWindows.cpp shooter/ui/roster/UIFormChooseCaptain.cpp shooter/ui/lobby/NewLeaderGuideMgr.cpp shooter/ui/lobby/MainGuideWindow.cpp"
  shooter/ui/roster/CaptainWindows.cpp
  "shooter/ui/roster/QualityWindows.cpp shooter/ui/roster/equipment/Equipment10Item.cpp"
  shooter/ui/roster/UIFormTalent.cpp
  shooter/ui/roster/equipment/EquipmentLvupWindow.cpp
  shooter/ui/tests/WorkingTest.cpp
  )

function(trevik_unity_build)
  if(NOT TREVIK_UNITY_BUILD)
    return()
  endif()
  # Each file apart: the number of its line; each line: its files.
  set(line 0)
  foreach(entry IN LISTS TREVIK_UNITY_APART)
    math(EXPR line "${line} + 1")
    separate_arguments(files UNIX_COMMAND "${entry}")
    foreach(file IN LISTS files)
      set(_apart_${file} ${line})
    endforeach()
    set(_apart_line_${line} ${files})
  endforeach()
  _trevik_targets_in(${PROJECT_SOURCE_DIR} targets)
  foreach(target ${targets})
    get_target_property(type ${target} TYPE)
    if(NOT type MATCHES "^(STATIC_LIBRARY|EXECUTABLE)$")
      continue()
    endif()
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${TREVIK_UNITY_BATCH_SIZE})
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
      # GCC takes the files of a batch for headers: a type of one of them with a member of an
      # unnamed-namespace type (a test fixture, a routine's frame) would warn as if a header
      # gave every file that includes it a type of its own. Each file is in one batch only.
      target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
    endif()
    get_target_property(sources ${target} SOURCES)
    get_target_property(source_dir ${target} SOURCE_DIR)
    # The files of each line that this target has (a line's file may be left out of a build).
    set(lines "")
    foreach(source ${sources})
      get_filename_component(absolute "${source}" ABSOLUTE BASE_DIR "${source_dir}")
      file(RELATIVE_PATH path "${PROJECT_SOURCE_DIR}" "${absolute}")
      if(source MATCHES "\\.pb\\.cc$")
        set_source_files_properties(${absolute} TARGET_DIRECTORY ${target} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
      elseif(DEFINED _apart_${path})
        set(line ${_apart_${path}})
        if(NOT line IN_LIST lines)
          list(APPEND lines ${line})
          set(_here_${line} "")
        endif()
        list(APPEND _here_${line} ${path})
      endif()
    endforeach()
    foreach(line ${lines})
      # In the line's order.
      set(files "")
      foreach(file IN LISTS _apart_line_${line})
        if(file IN_LIST _here_${line})
          list(APPEND files ${file})
        endif()
      endforeach()
      list(LENGTH files size)
      if(size EQUAL 1)
        set_source_files_properties(${PROJECT_SOURCE_DIR}/${files} TARGET_DIRECTORY ${target} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
        continue()
      endif()
      set(content "/* Files of ${target} that compile apart from its batches (cmake/UnityBuild.cmake). */\n")
      foreach(file IN LISTS files)
        # Compiled through its line's batch.
        set_source_files_properties(${PROJECT_SOURCE_DIR}/${file} TARGET_DIRECTORY ${target} PROPERTIES HEADER_FILE_ONLY ON)
        string(APPEND content "#include \"${PROJECT_SOURCE_DIR}/${file}\"\n")
      endforeach()
      # Named after its first file, so that a change to the list leaves the other batches be.
      list(GET files 0 first)
      string(REGEX REPLACE "\\.[^./]*$" "" first "${first}")
      set(batch "${PROJECT_BINARY_DIR}/unity_apart/${target}/${first}.cxx")
      file(CONFIGURE OUTPUT "${batch}" CONTENT "${content}" @ONLY)
      target_sources(${target} PRIVATE "${batch}")
      set_source_files_properties("${batch}" TARGET_DIRECTORY ${target} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    endforeach()
  endforeach()
endfunction()
