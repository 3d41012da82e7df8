#pragma once
// The game's start-up loading, in the two steps the startup screen takes them, and the
// process's one SceneManager. Scene tests and tools use the same calls to load the
// game's resources and reach a screen without waiting for the splash:
//
//   GameStartLoadAll()->createGameScene(0, true);   // or goToGameScene / goToMainScene
//
// (CreateGameApplicationAt in AppDelegate.h does this at launch.)
class SceneManager;

// Search paths "pic", "sound", "fonts"; "Resources.zip" mounted in memory with the
// archive password (the file lookup becomes the archive-reading one); the pop-up
// notice for missing files off. Safe to run again: an archive already mounted stays.
void GameStartSetUpFiles();

// Starts reading and decoding, on a thread of its own, the pictures the start-up frame
// needs (the sprite atlas, the main menu's pictures and the language's font pages), as
// the file lookup will find them once the language folder is added. Runs while the
// splash is on screen.
void GameStartPreloadPictures();
// Main thread, once a frame during the splash: once the first frame has been drawn the
// preloading starts (nothing of it delays the first picture), then one decoded picture
// goes up a frame.
void GameStartSplashFrame(bool aFrameWasDrawn);
// Waits for the thread and uploads all it decoded (the start of GameStartLoadData).
void GameStartFinishPreload();
// Stops the preloading (waiting for its thread) and drops what it has not uploaded.
void GameStartDropPreload();
// When the splash goes: the preloading stopped, the logo's texture dropped, and the
// memory the start-up freed handed back to the system.
void GameStartReleaseSplash(const char* logo);

// The preloaded pictures uploaded (waiting for the thread if it is not done), then the
// string table of the device language, its picture folder "pic/<code>" behind the
// root, the achievement model, the progress record loaded and saved back at once,
// silence when the record's sound switch is off, the sprite atlas.
void GameStartLoadData();

// The one manager of the process: created (all scenes null) on the first call, never
// destroyed. GameSceneManager() is null before that.
SceneManager* CreateGameSceneManager();
SceneManager* GameSceneManager();

// Both loading steps and the manager, as the startup screen has them when it leaves the splash.
SceneManager* GameStartLoadAll();
