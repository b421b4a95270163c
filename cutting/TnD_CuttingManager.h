// The fabric-cutting stage: the dyed bonus garment is photographed into a flat fabric picture, the
// picture becomes a sliceable sprite, and the scissor cuts it along the printed pattern. After
// each slice the manager keeps the piece that belongs to the pattern and turns the other into a
// falling cloth offcut; it keeps backups for undo, restarts from the uncut picture, builds the
// finished product and scores how well the fabric's size matches the pattern.
//
// The scene wires the slicer's slice report to IdentifyCuts and its "before slice" notification
// to AddBackup (with a hidden copy of the fabric), and the undo, restart, finish and score
// operations to buttons and animation events. InitiateCutting is the one call from game code.
#pragma once

#include <memory>
#include <vector>

#include "platform/Engine.h"
#include "platform/core/Fields.h"
#include "platform/packages/slicing/Slicing.h"
#include "platform/render/Camera.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Sprite.h"

class TnD_CuttingManager final : public engine::Behaviour {
    ENGINE_COMPONENT(TnD_CuttingManager)
public:
    // The picture the camera takes: pixels, and how many make a world unit.
    static constexpr int kPictureWidth = 1242, kPictureHeight = 2688;
    static constexpr float kPixelsPerUnit = 100.0f;

    engine::Handle<engine::Camera> txtgen_camera;
    engine::Handle<engine::SpriteRenderer> clothSprite;
    engine::Handle<engine::SpriteRenderer> finalSprite;
    engine::Handle<engine::SceneObject> Scissor;
    engine::Handle<engine::SceneObject> pattern;
    engine::Handle<engine::SceneObject> env;
    engine::Handle<engine::SceneObject> originalsHolder;
    engine::Handle<engine::SceneObject> backupHolder;
    engine::Handle<engine::SceneObject> walls;
    engine::Handle<engine::SceneObject> finalCut;
    std::vector<engine::Handle<engine::SceneObject>> fabricMeshes;
    std::shared_ptr<engine::Mesh> defaultMesh;
    engine::Handle<engine::SceneObject> cutPivot;
    engine::Handle<engine::ParticleSystem> stars;
    float cuttingPercentage = 0.0f;
    engine::Handle<engine::SceneObject> backupFabric;
    engine::Handle<engine::SceneObject> previousFabric;
    engine::Handle<engine::SceneObject> initialFabric;
    engine::Handle<engine::SceneObject> fabric;
    std::shared_ptr<engine::Sprite> initialSprite;
    engine::Vec3 initialSpritePos{0.0f};
    engine::Handle<engine::SceneObject> resetSprite;
    bool hasFinished = false;
    bool canRestart = true;
    std::vector<engine::Handle<engine::SceneObject>> backups;

    void InitiateCutting();
    engine::Sequence UpdateSprite(float delay);
    std::shared_ptr<engine::Sprite> CreateSprite();
    void IdentifyCuts(const engine::slicing::SliceResult& slices);
    void ConvertCut(engine::SceneObject& cut);
    void AddBackup(engine::SceneObject& obj);
    void UndoCut();
    void RestoreLastCut();
    void RestartCutting();
    engine::Sequence SetCanRestart();
    void resetPreviousFabric();
    void DisableAnimator();
    void FinishCut();
    engine::Sequence ConvertLastSprite();
    float CalculateMatch();
    // The score of a match value m: 100 when m rounds (halves to even) to 99 or more, else m,
    // within [0, 100].
    static float ScoreOf(float m);
    static std::shared_ptr<engine::Mesh> SpriteToMesh(const engine::Sprite& sprite);
    engine::Sequence MoveObject(engine::Handle<engine::SceneObject> obj, engine::Vec3 startPos, engine::Vec3 endPos,
                                float time);
    engine::Sequence RotateAround(engine::Handle<engine::SceneObject> obj, engine::Vec3 point, engine::Vec3 axis,
                                  float angle, float inTimeSecs);

    // The sliceable fabric set-up: a 2D trigger on the picture's outline, the sliceable (pieces
    // centred on their colliders) and its bits, on layer 1.
    static void MakeSliceable(engine::SceneObject& sprite);

    void Update() override;

    // What a tester checks: the score and its flags, the backups kept, the pieces the fabric is
    // in now, and the offcuts fallen.
    void VisitFields(engine::FieldVisitor& visit) const;

private:
    engine::SceneObject* CurrentFabric();
    std::shared_ptr<engine::Material> FabricMaterial(const std::shared_ptr<engine::Texture>& picture,
                                                     const engine::Color& color) const;
    void Play(engine::SceneObject* on, const char* state);
};
