// The garment's set-up and its dyeing: the dipping channel, the squash in the dye, the colouring of
// the rest-pose vertices while the garment rises out of a bucket, and the sponge.
#include "dyeshop/DI_Player.h"
#include "dyeshop/ShopShading.h"

#include <algorithm>
#include <cmath>

#include "behaviours/ObjectRotatorScript.h"
#include "dyeshop/Buckets.h"
#include "dyeshop/DI_Manager.h"
#include "platform/animation/Animator.h"
#include "platform/cloth/Cloth.h"
#include "platform/core/Log.h"
#include "platform/packages/paint/Paint.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderers.h"
#include "platform/render/ParticleSystem.h"
#include "shell/TnD_AudioManager.h"
#include "shell/TnD_HapticManager.h"
#include "shell/UIController.h"
#include "tools/DragMouseToMove.h"
#include "tools/TnD_Iron.h"
#include "tools/TnD_UI.h"

using engine::Color;
using engine::SceneObject;
using engine::Vec3;

namespace {

constexpr const char* kLog = "garment";
// Out of the dye the garment keeps to the shop's width and below the ceiling.
constexpr float kShopHalfWidth = 8.5f;
constexpr float kShopCeiling = 10.0f;
constexpr const char* kDippedBool = "isDipped";

SceneObject* ChildOfTagged(const engine::Scene& scene, const char* tag, int index) {
    SceneObject* tagged = scene.FindWithTag(tag);
    return tagged ? tagged->GetChild(index) : nullptr;
}

// Writes the bool on a change alone, since OnTriggerStay calls this repeatedly while the garment
// is in a bucket. A garment without a mesh object or animator is left as it is.
void SetDipped(SceneObject* meshObject, bool dipped) {
    if (meshObject == nullptr) return;
    if (auto* animator = meshObject->GetComponent<engine::Animator>())
        if (animator->GetBool(kDippedBool) != dipped) animator->SetBool(kDippedBool, dipped);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Set-up.

void DI_Player::Awake() {
    engine::Scene& s = *scene();
    ui = s.FindObjectOfType<UIController>(true);
    tndui = s.FindObjectOfType<TnD_UI>(true);
    manager = s.FindObjectOfType<DI_Manager>(true);
    hapticManager = s.FindObjectOfType<TnD_HapticManager>(true);
    audioManager = s.FindObjectOfType<TnD_AudioManager>(true);
    drag = GetComponent<DragMouseToMove>();
    env = s.FindWithTag("Env");
    sprayPainters = ChildOfTagged(s, "Tools", 0);
    stickers = ChildOfTagged(s, "Tools", 1);
    iron = ChildOfTagged(s, "Iron", 0);
    stencil = s.FindWithTag("Stencil");
    if (!drag) engine::LogWarning(kLog, "the garment has no DragMouseToMove; it cannot be dragged or clamped");

    // The garment dyes its own copy of the mesh, never the one other garments share.
    SceneObject& holder = meshObj ? *meshObj : gameObject();
    engine::Renderer* renderer = nullptr;
    if (auto* skinned = holder.GetComponent<engine::SkinnedMeshRenderer>()) {
        if (skinned->sharedMesh) {
            // The copy goes back into the renderer as well, so the mesh that gets coloured is the
            // one being drawn.
            skinned->sharedMesh = skinned->sharedMesh->Copy();
            mesh = skinned->sharedMesh;
        }
        renderer = skinned;
    } else if (auto* plain = holder.GetComponent<engine::MeshRenderer>()) {
        if (auto* filter = holder.GetComponent<engine::MeshFilter>()) mesh = filter->mesh();
        renderer = plain;
    }
    if (renderer != nullptr) baseMat = renderer->material(0);
    if (baseMat) {
        baseColor = baseMat->color;
    } else {
        engine::LogWarning(kLog, "'" + holder.name() + "' has no renderer material; the garment starts white");
        baseColor = Color::White();
    }
    if (mesh) vertices = mesh->vertices;
    // One colour per vertex, in the same order, because the colouring code uses one index for both
    // arrays. Alpha 0 means no dye yet, while RGB starts at the material's own colour. Without a
    // mesh both arrays stay empty.
    colors.assign(vertices.size(), Color{baseColor.r, baseColor.g, baseColor.b, 0.0f});
    if (mesh) {
        mesh->colors = colors;
        mesh->MarkChanged();
    } else {
        engine::LogWarning(kLog, "'" + holder.name() + "' has no mesh; dips are recorded but nothing is coloured");
    }

    if (meshObj) cloth = meshObj->GetComponent<engine::Cloth>();
    // A copied garment's cloth moves the copy's own mesh, the one it dyes.
    if (cloth && mesh && cloth->mesh != mesh) cloth->mesh = mesh;
    // Clears the recorded colours but keeps the depths already set on the bands.
    for (DI_Dye& band : usedColors) band.dyeColor = Color::Clear();
    if (usedColors.size() < designatedColors.size()) {
        // Every band of the design needs a slot to record into; missing ones start undyed.
        engine::LogWarning(kLog, "the garment records fewer bands than its design has; the rest start undyed");
        usedColors.resize(designatedColors.size(), DI_Dye{0.0f, Color::Clear()});
    }
}

void DI_Player::Start() {
    const Vec3 scale = transform().localScale();
    // The undipped scale and depth position are kept here because Update and OnTriggerStay compute
    // from them afresh instead of from their own last result.
    initialXScale = scale.x;
    initialYScale = scale.y;
    initialZPos = transform().position().z;
    if (drag) drag->yClampMin = yClampVal;
    dipSensitivity = 1.0f;
    if (refPoint && refPoint->activeInHierarchy()) refPoint->SetActive(false);
    if (engine::Camera* camera = engine::Camera::main(*scene())) camFOV = camera->fieldOfView;

    // Scoring: the iron counts through the garment's ironing counter, and every counter counts
    // over the garment's own mesh.
    if (iron)
        if (auto* ironTool = iron->GetComponentInChildren<TnD_Iron>(true)) {
            // Slot 0 belongs to this garment's counter; further counters on the tool are left
            // alone.
            if (ironTool->counters.empty())
                ironTool->counters.push_back(ironingCounter);
            else
                ironTool->counters[0] = ironingCounter;
        }
    // The mesh here is the one Awake settled on, so this has to come after the private copy is
    // made.
    for (const auto& counter : {ironingCounter, sprayCounter, stickerCounter})
        if (counter) counter->mesh = mesh;

    if (meshObj) {
        startYPos = meshObj->transform().localPosition().y;
        if (isAutoRotate) {
            auto& rotator = meshObj->AddComponent<ObjectRotatorScript>();
            rotator.dir = Vec3(0.0f, 0.0f, -1.0f);
            // Remembered because OnTriggerEnter raises the spin and OnTriggerExit puts this rate
            // back.
            initTurnRate = rotator.turnRate;
            // The spinning garment may sink only to -5. The drag took the old limit further up, so
            // it has to be given the new one as well.
            yClampVal = -5.0f;
            if (drag) drag->yClampMin = -5.0f;
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Every frame: the clamps of the drag, the squash in the dye, and the taps that fold.

void DI_Player::Update() {
    const Vec3 position = transform().position();
    // The heights of the last two frames tell rising from sinking. The trigger handlers and
    // ColorObject compare them, so both must be shifted here before anything else changes the
    // height.
    prevY = curY;
    curY = position.y;

    if (drag) {
        if (dippedIn) {
            // The dipping channel: the garment sinks only once it is over the bucket's channel;
            // until then it rides on the surface.
            const float c = xClampVal - yDipVal;
            bool inChannel = true;
            // The drag's left limit doubles as the mark that the current channel has been adopted.
            // With a centre of 3 and a half-width of 0.5 the edge is 2.5, so a garment with x
            // between 0.5 and 4.5 takes the limits 2.5 to 3.5 at the default threshold of 2. The
            // half-width changes with depth, so the limits are renewed as the garment sinks or
            // rises.
            if (drag->xClampMin != c) {
                if (std::fabs(position.x - c) < borderThreshold) {
                    drag->xClampMin = c;
                    drag->xClampMax = xClampVal + yDipVal;
                } else {
                    drag->yClampMin = borderUpthrust;
                    inChannel = false;
                }
            }
            // Gives back the full depth that the surface limit had withheld.
            if (inChannel && drag->yClampMin != yClampVal) drag->yClampMin = yClampVal;
        } else {
            // The left limit again serves as the mark: if it is not the shop's, a channel is still
            // in force and the four limits are restored together.
            if (drag->xClampMin != -kShopHalfWidth) {
                drag->xClampMin = -kShopHalfWidth;
                drag->xClampMax = kShopHalfWidth;
                drag->yClampMin = yClampVal;
                drag->yClampMax = kShopCeiling;
            }
            // Covers a bucket that was touched but left before its channel was adopted: the side
            // limits are then still the shop's, and just the raised lower limit has to be undone.
            if (position.y >= 0.0f && drag->yClampMin != yClampVal) drag->yClampMin = yClampVal;
        }
    }
    if (dippedIn && ripple) {
        // The ripple stays on the dye surface.
        Vec3 p = ripple->transform().position();
        p.y = 0.0f;
        ripple->transform().set_position(p);
    }

    if (!isAutoRotate) {
        // The garment narrows as it sinks, to a third of its width at a depth of 8.
        if (position.y <= 0.0f) {
            // For a starting width of 1.2, a depth of 4 is halfway between 1.2 and 0.4 and gives
            // 0.8. Height and thickness keep their values.
            const float x = engine::Lerp(initialXScale, initialXScale / 3.0f, std::fabs(position.y) * 0.125f);
            transform().set_localScale(Vec3(x, initialYScale, transform().localScale().z));
        } else if (transform().localScale().x != 1.0f) {
            transform().set_localScale(Vec3(1.0f));
        }
    }

    if (canFold && input().PointerDown()) {
        // The count is passed before it is raised, so the first tap runs fold 0 if the count
        // starts at its default.
        StartSequence(FoldObject(foldCount));
        ++foldCount;
    }
}

// ---------------------------------------------------------------------------------------------
// Buckets.

void DI_Player::OnTriggerEnter(engine::Collider& other) {
    SceneObject& bucket = other.gameObject();
    // The tag is what marks a bucket; other triggers have no effect on entry.
    if (!bucket.CompareTag("Respawn")) return;
    const Color dye = buckets::DyeOf(bucket);

    if (meshObj) SetDipped(meshObj.Get(), true);
    if (cloth) {
        cloth->worldVelocityScale = 0.0f;
        cloth->worldAccelerationScale = 0.0f;
    }
    // OnTriggerExit sets this back from the drag's own initial sensitivity.
    if (drag) drag->sensitivity = dipSensitivity;
    dippedIn = true;
    // The channel is this bucket's from the first frame in it: the frame's clamps would otherwise
    // take the last bucket's channel and pull the garment across to it.
    TakeChannel(other);
    if (audioManager) {
        audioManager->PlayGameplay(audioManager->splashClip, 1.0f, 1.0f, false);
        audioManager->PlayEffect(audioManager->dipOutClip, 0.3f);
    }

    if (splatter) {
        // The splash sits at the bucket's centre line, on the dye surface at height 0, and at the
        // garment's distance from the camera side.
        const Vec3 at(bucket.transform().position().x, 0.0f, transform().position().z);
        SceneObject& splash = scene()->Instantiate(*splatter, at, engine::Quat(1, 0, 0, 0));
        if (auto* emitter = splash.GetComponentInChildren<engine::ParticleSystem>(true)) emitter->main.startColor = dye;
        if (auto* decal = splash.GetComponentInChildren<engine::DecalPainter>(true)) {
            decal->color = dye;
            decal->radius = random().Range(0.5f, 0.8f);
        }
    }
    if (hapticManager) hapticManager->PlaySplash();
    if (isAutoRotate && meshObj)
        if (auto* rotator = meshObj->GetComponent<ObjectRotatorScript>())
            if (rotator->turnRate != 2.5f) rotator->turnRate = 2.5f;  // faster spin in the dye
    CountSeriesDip();
    if (ripple) {
        ripple->main.startColor = dye;
        ripple->Play();
    }
}

// Update turns these two values into the side limits, centre minus and plus half-width. The
// half-width shrinks from 1 at the surface to 0.08 at a depth of 5, and is 0.54 at 2.5, so a deep
// garment has almost no sideways play.
void DI_Player::TakeChannel(const engine::Collider& bucket) {
    const Vec3 position = transform().position();
    xClampVal = buckets::ChannelX(bucket.bounds(), position.x);
    yDipVal = engine::Lerp(1.0f, 0.08f, std::fabs(position.y) / 5.0f);
}

void DI_Player::OnTriggerStay(engine::Collider& other) {
    SceneObject& bucket = other.gameObject();
    if (!bucket.CompareTag("Respawn")) return;
    // Set again on each stay because leaving one bucket clears it, even if the garment is still
    // touching another.
    dippedIn = true;
    if (meshObj) SetDipped(meshObj.Get(), true);

    TakeChannel(other);
    Vec3 position = transform().position();
    const float depth = std::fabs(position.y);
    // Deeper, the garment is drawn back into the bucket.
    position.z = engine::Lerp(initialZPos, initialZPos + 2.0f, depth / 3.0f);
    transform().set_position(position);

    // A dragged garment takes dye on the way up, a spinning one for as long as it stays in the
    // bucket. The heights compared are those of the last two frames, taken in Update.
    if (isAutoRotate || curY > prevY) ColorObject(buckets::DyeOf(bucket));
    if (curY != prevY && audioManager) audioManager->PlayRipple();
    // Gains 2 per second, so a fully matt garment needs about 0.35 seconds; the last step may end
    // slightly above 0.7.
    if (baseMat && baseMat->smoothness < 0.7f) baseMat->smoothness += 2.0f * time().deltaTime;  // wet gloss
    if (prevY > curY) ShowSinkingCash();
}

void DI_Player::OnTriggerExit(engine::Collider& other) {
    if (other.gameObject().CompareTag("Respawn")) {
        colored = false;
        dippedIn = false;
        if (meshObj) SetDipped(meshObj.Get(), false);
        if (drag) drag->sensitivity = drag->initialSensitivity;
        // The dip is reported before the hand-in below is considered, so the report of the last
        // dip is asked for first.
        ReportDip();
        if (audioManager) {
            audioManager->PlayEffect(audioManager->dipOutClip, 0.3f);
            audioManager->StopGameplay();
        }
        if (isAutoRotate && meshObj)
            if (auto* rotator = meshObj->GetComponent<ObjectRotatorScript>())
                if (rotator->turnRate != initTurnRate) rotator->turnRate = initTurnRate;
        HandInWhenOutOfDips();
    }
    if (ripple) ripple->Stop();
    lastMaxY = 100.0f;
}

void DI_Player::OnCollisionEnter(const engine::Collision& collision) {
    // Drops that land on the garment stay on it.
    if (collision.gameObject != nullptr && collision.gameObject->CompareTag("Particle"))
        collision.gameObject->transform().SetParent(&transform(), true);
}

// ---------------------------------------------------------------------------------------------
// Colouring.

float DI_Player::ValidateMatch() const { return ::ValidateMatch(designatedColors, usedColors); }

// Records the dip first and rates the match last, so lastDyePercentage already includes the dip
// being made.
void DI_Player::ColorObject(const Color& clr) {
    // The rise is tested again because this method is public and may be called from outside the
    // trigger handler. The depth recorded is the distance from the surface at height 0.
    if (!isAutoRotate || curY > prevY) RegisterDye(designatedColors, usedColors, std::fabs(curY), clr);
    // The mesh's colours are written in the same pass when the arrays match, else copied whole.
    const bool mirrored = mesh && mesh->colors.size() == colors.size();
    // Without a mesh object no vertex is coloured, yet the dip has been recorded above and still
    // counts towards the match.
    if (meshObj)
        ColourBelowSurface(vertices, meshObj->transform().LocalToWorld(), clr, colors,
                           mirrored ? &mesh->colors : nullptr);
    if (dropsMat) dropsMat->color = clr;
    if (drops) drops->Play();
    if (mesh) {
        if (!mirrored) mesh->colors = colors;
        mesh->MarkChanged();
    }
    lastMaxY = transform().position().y;
    colored = true;
    lastDyePercentage = ValidateMatch();
}

// Works on the vertices that lie both within a band's height range and inside the collider's box.
// It relies on the first recorded band being the deepest and the last the shallowest.
void DI_Player::BlendColors(const engine::Collider& col) {
    const size_t m = usedColors.size();
    if (m < 2) return;
    const float deepest = usedColors[0].dyeAmount;
    const float shallowest = usedColors[m - 1].dyeAmount;
    // Equal depths would make the division below divide by zero. The warning flag is static, so it
    // is shared by all garments and the message appears once per run.
    if (deepest == shallowest) {
        static bool warned = false;
        if (!warned) {
            warned = true;
            engine::LogWarning(kLog, "the first and last recorded bands have the same depth; the sponge has no bands to blend");
        }
        return;
    }
    // Band boundaries in mesh height, shallowest first.
    float boundaries[16];
    // Up to 16 bands fit in the array on the stack; the vector is filled for more than that, and
    // the pointer hides which one is in use.
    std::vector<float> heap;
    float* bounds = boundaries;
    if (m > 16) {
        heap.resize(m);
        bounds = heap.data();
    }
    // Scales the depths to 0 through 1 and reverses their order: depths of 6, 4 and 2 become the
    // boundaries 0, 0.5 and 1.
    for (size_t i = 0; i < m; ++i) bounds[m - 1 - i] = (usedColors[i].dyeAmount - shallowest) / (deepest - shallowest);

    const engine::Bounds box = col.bounds();
    const Vec3 lo = box.min(), hi = box.max();
    const engine::Mat4 toWorld = transform().LocalToWorld();
    // Slightly above 1 and applied again on each call: a frame of 0.03 seconds gives 1.01, so a
    // channel brightens by one percent.
    const float f = 1.0f + time().deltaTime / 3.0f;
    const size_t n = std::min(vertices.size(), colors.size());
    for (size_t j = 1; j < m; ++j) {
        const float below = bounds[j - 1];
        // With the boundaries 0, 0.5 and 1 the first pass covers heights up to 1 and the second
        // those from 0.5 to 2. A vertex in the overlap is brightened by both passes and keeps the
        // coverage of the later one.
        const float top = 2.0f * bounds[j];
        // The lower end is exclusive, so the first band is opened by 1 downwards; otherwise
        // vertices at exactly height 0 would be skipped.
        const float floor = below == 0.0f ? below - 1.0f : below;
        const float span = top - below;
        const Color& from = usedColors[j - 1].dyeColor;
        const Color& to = usedColors[j].dyeColor;
        for (size_t k = 0; k < n; ++k) {
            const Vec3& v = vertices[k];
            // Band membership uses the rest-pose height, the box test below the world position.
            // Testing the height first spares the matrix product for vertices outside the band.
            if (!(v.y <= top && v.y > floor)) continue;
            const Vec3 p = Vec3(toWorld * engine::Vec4(v, 1.0f));
            if (p.x < lo.x || p.x > hi.x || p.y < lo.y || p.y > hi.y || p.z < lo.z || p.z > hi.z) continue;
            // A band of no height is all one side or the other.
            const float t = span != 0.0f ? engine::Clamp01((v.y - below) / span) : (v.y > below ? 1.0f : 0.0f);
            Color& c = colors[k];
            // The lower limit of 0.01 matters for black: a channel at 0 would stay 0 under
            // multiplication, but from 0.01 it can grow.
            c.r = engine::Clamp(f * c.r, 0.01f, 1.0f);
            c.g = engine::Clamp(f * c.g, 0.01f, 1.0f);
            c.b = engine::Clamp(f * c.b, 0.01f, 1.0f);
            // Coverage alone is interpolated between the two bands; their RGB values are not mixed
            // in.
            c.a = from.a + (to.a - from.a) * t;
        }
    }
    if (mesh) {
        if (mesh->colors.size() == colors.size())
            std::copy(colors.begin(), colors.end(), mesh->colors.begin());
        else
            mesh->colors = colors;
        mesh->MarkChanged();
    }
}

// ---------------------------------------------------------------------------------------------
// The guide, the end of dyeing and the stars.

namespace {

// Returns null for a garment without mesh object or renderer, so the guide methods need a single
// check.
std::shared_ptr<engine::Material> MeshMaterial(const engine::Handle<SceneObject>& meshObject) {
    if (!meshObject) return nullptr;
    auto* renderer = meshObject->GetComponent<engine::Renderer>();
    return renderer ? renderer->material(0) : nullptr;
}

}  // namespace

// Taking the texture off the material is what hides the guide; its button goes at the same time,
// without delay.
void DI_Player::OnFinishDipping() {
    if (auto material = MeshMaterial(meshObj)) material->SetTexture(shop_shading::kGuideMap, nullptr);
    if (ui) StartSequence(ui->DeactivateGuideButton(0.0f));
}

void DI_Player::DisplayGuide() {
    if (auto material = MeshMaterial(meshObj)) material->SetTexture(shop_shading::kGuideMap, guideMap);
}

void DI_Player::ToggleGuide() {
    auto material = MeshMaterial(meshObj);
    if (!material) return;
    // The material itself holds the on or off state. DisplayGuide and OnFinishDipping change the
    // same texture slot, so no separate flag can fall out of step with them.
    const bool shown = material->GetTexture(shop_shading::kGuideMap) != nullptr;
    material->SetTexture(shop_shading::kGuideMap, shown ? nullptr : guideMap);
}

void DI_Player::SpawnStars() {
    if (stars) {
        // Three fallbacks for the spot: the centre of the mesh object's collider, then the mesh
        // object's position, then the garment's own. The collider is preferred because a pivot
        // need not lie in the middle of the visible garment.
        Vec3 at = transform().position();
        if (meshObj) {
            if (auto* collider = meshObj->GetComponentInChildren<engine::Collider>(true))
                at = collider->bounds().center;
            else
                at = meshObj->transform().position();
        }
        scene()->Instantiate(*stars, at, transform().rotation());
    }
    if (audioManager) audioManager->PlayEffect(audioManager->starBurstClip, 0.5f);
    // The rumble is left out once folding is enabled; the burst and its sound still play.
    if (!canFold && hapticManager) StartSequence(hapticManager->PlayContinuous(0.5f, 0.7f, 0.25f, false));
}
