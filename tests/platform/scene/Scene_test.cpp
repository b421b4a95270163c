/*
 * Builds small scenes through World, drives them frame by frame and checks what the engine
 * promises behaviours: callback order, physics step counts, deferred removal, copying, queries,
 * scene loads and re-parenting. Most order checks go through Recorder objects that append to one
 * shared journal, which a test empties with Take between phases, so each expectation covers just
 * the calls since the last Take. World's builder lambdas fill a scene before its objects wake, so
 * fields set there are in place for Awake. Step advances whole frames of 1/60 s, while Frame takes
 * an exact length, used where a physics step must or must not fall inside the frame.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/Engine.h"
#include "support/World.h"

using engine::Behaviour;
using engine::Handle;
using engine::Scene;
using engine::SceneObject;
using testing_support::World;

namespace {

using Journal = std::shared_ptr<std::vector<std::string>>;

// Writes every callback it receives, tagged with its object's name.
class Recorder final : public Behaviour {
    ENGINE_COMPONENT(Recorder)
public:
    // AddRecorder sets this only after AddComponent has returned, and Note dereferences it
    // unchecked, so Awake must not run from inside AddComponent while a scene is being built.
    Journal journal;
    void Note(const char* what) { journal->push_back(gameObject().name() + "." + what); }
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void FixedUpdate() override { Note("FixedUpdate"); }
    void Update() override { Note("Update"); }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
};

// Waits before its first note, so starting it logs nothing. Each later frame it goes once round
// the loop: it resumes after the Updates, notes "sequence", then resumes again after the
// LateUpdates and notes "endOfFrame". It keeps a reference, so the recorder must outlive it.
engine::Sequence NoteEachFrame(Recorder& r) {
    for (;;) {
        co_await engine::NextFrame();
        r.Note("sequence");
        co_await engine::EndOfFrame();
        r.Note("endOfFrame");
    }
}

// A null parent makes the object a root of the scene.
Recorder& AddRecorder(Scene& scene, const char* name, Journal journal, SceneObject* parent = nullptr) {
    auto& r = scene.CreateObject(name, parent).AddComponent<Recorder>();
    r.journal = std::move(journal);
    return r;
}

// Copies the lines and clears the vector in place. Putting a new vector into j instead would leave
// the recorders writing to the old one.
std::vector<std::string> Take(Journal& j) {
    auto out = *j;
    j->clear();
    return out;
}

}  // namespace

TEST(Scene, WakesInTreeOrderAndRunsTheFrameInOrder) {
    auto journal = std::make_shared<std::vector<std::string>>();
    World world([&](Scene& s) {
        auto& a = AddRecorder(s, "a", journal);
        AddRecorder(s, "b", journal, &a.gameObject());
    });
    // Waking goes parent first and object by object: a gets both Awake and OnEnable before b gets
    // Awake.
    EXPECT_EQ(Take(journal), (std::vector<std::string>{"a.Awake", "a.OnEnable", "b.Awake", "b.OnEnable"}));

    auto* a = world.scene().Find("a")->GetComponent<Recorder>();
    a->StartSequence(NoteEachFrame(*a));
    engine::Time& t = world.engine().time();
    // A frame of 0.02 s holds exactly one physics step; nothing steps before it has started.
    world.engine().Frame(t.fixedDeltaTime);
    // Each phase covers the whole tree before the next begins. There is no FixedUpdate although
    // the frame is long enough for one step, because steps run ahead of Start and neither object
    // had started yet.
    EXPECT_EQ(Take(journal), (std::vector<std::string>{"a.Start", "b.Start", "a.Update", "b.Update", "a.sequence",
                                                       "a.LateUpdate", "b.LateUpdate", "a.endOfFrame"}));
    // Both objects have started by now, so the same frame length puts a FixedUpdate in front of
    // the Updates.
    world.engine().Frame(t.fixedDeltaTime);
    EXPECT_EQ(Take(journal),
              (std::vector<std::string>{"a.FixedUpdate", "b.FixedUpdate", "a.Update", "b.Update", "a.sequence",
                                        "a.LateUpdate", "b.LateUpdate", "a.endOfFrame"}));
}

TEST(Scene, FixedStepsFollowGameTime) {
    int steps = 0;
    struct Counter final : Behaviour {
        ENGINE_COMPONENT(Counter)
    public:
        // Points at the test's own counter, which is declared before World and so outlives the
        // component.
        int* steps = nullptr;
        void FixedUpdate() override { ++*steps; }
    };
    World world([&](Scene& s) { s.CreateObject("c").AddComponent<Counter>().steps = &steps; });
    world.Step(60);  // one second at 60 frames per second
    // 60 frames of 1/60 s make 1 s, and 1 / 0.02 = 50. The first frame is shorter than 0.02 s, so
    // the counter has started before the first step falls due and misses none.
    EXPECT_EQ(steps, 50);
    world.engine().time().timeScale = 0.5f;
    steps = 0;
    world.Step(60);
    // Half speed halves the game time, not the step length: 0.5 s / 0.02 s = 25.
    EXPECT_EQ(steps, 25);
    // A stall is clamped to a third of a second.
    steps = 0;
    world.engine().time().timeScale = 1.0f;
    world.engine().Frame(5.0f);
    // 5 s is cut to 1/3 s, and 0.3333 / 0.02 = 16.67, so 16 whole steps run.
    EXPECT_EQ(steps, 16);
}

TEST(Scene, HidingAndShowingCallsDisableAndEnableOnTheWholeTree) {
    auto journal = std::make_shared<std::vector<std::string>>();
    World world([&](Scene& s) {
        auto& a = AddRecorder(s, "a", journal);
        AddRecorder(s, "b", journal, &a.gameObject());
    });
    // Lets Start and the first updates pass, so that the journal emptied next holds nothing but
    // the effects of hiding and showing.
    world.Step();
    Take(journal);
    SceneObject& a = *world.scene().Find("a");
    a.SetActive(false);
    EXPECT_EQ(Take(journal), (std::vector<std::string>{"a.OnDisable", "b.OnDisable"}));
    world.Step();
    EXPECT_TRUE(journal->empty()) << "hidden behaviours are not called";
    a.SetActive(true);
    // Showing the tree again repeats OnEnable but not Awake, which an object gets once.
    EXPECT_EQ(Take(journal), (std::vector<std::string>{"a.OnEnable", "b.OnEnable"}));
}

TEST(Scene, AnObjectFirstShownLaterWakesThenAndStartsBeforeItsFirstUpdate) {
    auto journal = std::make_shared<std::vector<std::string>>();
    // Hidden while the scene is still being built, before anything wakes, so even Awake is put
    // off.
    World world([&](Scene& s) { AddRecorder(s, "late", journal).gameObject().SetActive(false); });
    world.Step(3);
    EXPECT_TRUE(journal->empty());
    world.scene().roots()[0]->SetActive(true);
    // Both calls happen inside SetActive, before any frame runs; Start waits for the next frame.
    EXPECT_EQ(Take(journal), (std::vector<std::string>{"late.Awake", "late.OnEnable"}));
    // The three earlier frames make 0.05 s: two steps of 0.02 s with 0.01 s left over. Adding
    // 0.001 s stays below the next step.
    world.engine().Frame(0.001f);  // no physics step in this frame
    EXPECT_EQ(Take(journal), (std::vector<std::string>{"late.Start", "late.Update", "late.LateUpdate"}));
}

TEST(Scene, RemovalIsDeferredToTheEndOfTheFrameAndHandlesReadNullAfterIt) {
    auto journal = std::make_shared<std::vector<std::string>>();
    World world([&](Scene& s) {
        auto& a = AddRecorder(s, "a", journal);
        AddRecorder(s, "child", journal, &a.gameObject());
    });
    world.Step();
    SceneObject* a = world.scene().Find("a");
    Handle<SceneObject> objectHandle(a);
    // A handle to a component of a child, to show that removing the parent clears handles further
    // down the tree too.
    Handle<Recorder> childHandle(a->GetChild(0)->GetComponent<Recorder>());
    Take(journal);

    world.scene().Destroy(*a);
    EXPECT_TRUE(objectHandle) << "still there until the frame ends";
    // One earlier frame left about 0.0167 s towards the next step. With 0.001 s more it is still
    // under 0.02 s, so no FixedUpdate shows up in the log.
    world.engine().Frame(0.001f);
    auto log = Take(journal);
    // The frame still ran it, then it was removed: quiet first, then told of its removal.
    EXPECT_EQ(log, (std::vector<std::string>{"a.Update", "child.Update", "a.LateUpdate", "child.LateUpdate",
                                             "a.OnDisable", "child.OnDisable", "a.OnDestroy", "child.OnDestroy"}));
    EXPECT_FALSE(objectHandle);
    EXPECT_FALSE(childHandle);
    EXPECT_EQ(world.scene().Find("a"), nullptr);
    world.Step();
    EXPECT_TRUE(journal->empty());
}

// No frame runs between the removal and the checks: the handle and the root list must change
// within the call itself.
TEST(Scene, DestroyImmediateRemovesAtOnce) {
    World world([](Scene& s) { s.CreateObject("gone"); });
    Handle<SceneObject> h(world.scene().Find("gone"));
    world.scene().DestroyImmediate(*h);
    EXPECT_FALSE(h);
    EXPECT_TRUE(world.scene().roots().empty());
}

namespace {
// Carries one handle for each case a copy has to handle: into the copied tree, to a component in
// it, out of it, and a list mixing both. Handles into the tree must be redirected to the copy's
// counterparts, the others left as they are.
class Holder final : public Behaviour {
    ENGINE_COMPONENT(Holder)
public:
    Handle<SceneObject> inside;     // a child of the holder's tree
    Handle<Holder> sibling;         // another component in the tree
    Handle<SceneObject> outside;    // an object not in the tree
    std::vector<Handle<SceneObject>> list;
};
}  // namespace

TEST(Scene, CopiesPointIntoThemselvesAndKeepOutsideReferences) {
    World world([](Scene& s) {
        auto& outside = s.CreateObject("outside");
        auto& root = s.CreateObject("root");
        auto& child = s.CreateObject("child", &root);
        auto& holder = root.AddComponent<Holder>();
        auto& childHolder = child.AddComponent<Holder>();
        holder.inside = child;
        holder.sibling = childHolder;
        holder.outside = outside;
        holder.list = {child, outside};
        // Closes a loop between root and child, so copying has to resolve a reference back up to a
        // parent as well as one down to a child.
        childHolder.sibling = holder;
    });
    Scene& scene = world.scene();
    // Looked up before the copy exists, so the name can only mean the original.
    SceneObject& original = *scene.Find("root");
    SceneObject& copy = scene.Instantiate(original, engine::Vec3(5, 0, 0), engine::Quat(1, 0, 0, 0));
    auto* holder = copy.GetComponent<Holder>();
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(holder->inside.Get(), copy.GetChild(0));
    EXPECT_EQ(holder->sibling.Get(), copy.GetChild(0)->GetComponent<Holder>());
    // The outside object was not copied, so the copy and the original share it.
    EXPECT_EQ(holder->outside.Get(), scene.Find("outside"));
    EXPECT_EQ(holder->list[0].Get(), copy.GetChild(0));
    // List elements are judged one by one: the first was redirected to the copied child, this one
    // still points outside.
    EXPECT_EQ(holder->list[1].Get(), scene.Find("outside"));
    EXPECT_EQ(copy.GetChild(0)->GetComponent<Holder>()->sibling.Get(), holder);
    EXPECT_EQ(copy.transform().position(), engine::Vec3(5, 0, 0));
    // The original is untouched.
    EXPECT_EQ(original.GetComponent<Holder>()->inside.Get(), original.GetChild(0));
}

// A template belongs to no scene, so adding a component to it calls nothing. Spawning wakes the
// copy before Instantiate returns, and the copied component holds the same journal pointer, so its
// lines arrive in the journal checked here.
TEST(Scene, TemplatesStayInertUntilSpawned) {
    auto journal = std::make_shared<std::vector<std::string>>();
    auto popup = engine::MakeTemplate("popup");
    popup->AddComponent<Recorder>().journal = journal;
    World world([](Scene&) {});
    EXPECT_TRUE(journal->empty());
    world.scene().Instantiate(*popup);
    EXPECT_EQ(Take(journal), (std::vector<std::string>{"popup.Awake", "popup.OnEnable"}));
}

TEST(Scene, QueriesSkipHiddenObjectsUnlessAsked) {
    World world([](Scene& s) {
        auto& root = s.CreateObject("root");
        auto& hidden = s.CreateObject("hidden", &root);
        hidden.set_tag("Respawn");
        hidden.AddComponent<Holder>();
        hidden.SetActive(false);
    });
    Scene& scene = world.scene();
    EXPECT_EQ(scene.FindObjectOfType<Holder>(), nullptr);
    // Passing true includes hidden objects in the search.
    EXPECT_NE(scene.FindObjectOfType<Holder>(true), nullptr);
    EXPECT_EQ(scene.FindWithTag("Respawn"), nullptr);
    scene.roots()[0]->GetChild(0)->SetActive(true);
    EXPECT_EQ(scene.FindWithTag("Respawn")->name(), "hidden");
    // The root has no Holder, so a match proves that GetComponentInParent looks at the object
    // itself before its parents.
    EXPECT_EQ(scene.roots()[0]->GetChild(0)->GetComponentInParent<Holder>(), scene.FindObjectOfType<Holder>());
}

TEST(Scene, ChangingListsDuringAPassIsSafe) {
    // A behaviour that spawns a sibling and removes another while Update walks the list.
    struct Churn final : Behaviour {
        ENGINE_COMPONENT(Churn)
    public:
        // One counter shared by every Churn, passed on to each spawned one.
        int* updates = nullptr;
        void Update() override {
            ++*updates;
            Scene& s = *scene();
            s.CreateObject("spawned").AddComponent<Churn>().updates = updates;
            // Find gives null once the victim is gone, so later updates skip the removal.
            if (SceneObject* victim = s.Find("victim")) s.DestroyImmediate(*victim);
        }
    };
    int updates = 0;
    World world([&](Scene& s) {
        // Created before the victim so that it updates first and removes the victim before its
        // turn in the same pass.
        s.CreateObject("first").AddComponent<Churn>().updates = &updates;
        s.CreateObject("victim").AddComponent<Churn>().updates = &updates;
    });
    world.Step();
    EXPECT_EQ(updates, 1) << "the removed one is skipped, the spawned one waits for its Start";
    world.Step();
    // The first one and the object it spawned last frame both update, 1 + 2 = 3. The two they
    // spawn now wait for the next frame.
    EXPECT_EQ(updates, 3);
}

namespace {
// Releases a held load from its Update, as a next-level button does.
class Releaser final : public Behaviour {
    ENGINE_COMPONENT(Releaser)
public:
    std::shared_ptr<engine::SceneLoad> load;
    // Stays false until the test sets it, so the load can be held for as many frames as needed.
    bool release = false;
    void Update() override {
        if (release && load) load->AllowActivation();
    }
};
}  // namespace

TEST(SceneManager, AHeldLoadActivatesOnlyWhenReleasedAtTheEndOfThatFrame) {
    auto journal = std::make_shared<std::vector<std::string>>();
    // The builders' positions are the build indices: 0 is the scene with the releaser, 1 the one
    // to load.
    World world({[&](Scene& s) {
                     AddRecorder(s, "first", journal);
                     s.CreateObject("releaser").AddComponent<Releaser>();
                 },
                 [&](Scene& s) { AddRecorder(s, "second", journal); }});
    world.Step();
    Take(journal);
    auto load = world.engine().scenes().LoadSceneAsync(1);
    auto* releaser = world.scene().FindObjectOfType<Releaser>();
    releaser->load = load;
    world.Step(10);
    // rfind from position 0 can only match at the start of the line, so this tests for the prefix
    // "second": nothing in the held scene may wake.
    for (const auto& line : *journal) EXPECT_EQ(line.rfind("second", 0), std::string::npos) << line;
    EXPECT_EQ(world.engine().scenes().activeBuildIndex(), 0);
    Take(journal);

    releaser->release = true;
    // Eleven earlier frames make 0.1833 s: nine steps and 0.0033 s left. With 0.001 s more no step
    // is due, so the log has no FixedUpdate.
    world.engine().Frame(0.001f);
    // The release comes during Update, yet the old scene still gets its LateUpdate. It is then
    // disabled and destroyed before the new scene wakes, so the two never run side by side.
    EXPECT_EQ(Take(journal), (std::vector<std::string>{"first.Update", "first.LateUpdate", "first.OnDisable",
                                                       "first.OnDestroy", "second.Awake", "second.OnEnable"}));
    EXPECT_EQ(world.engine().scenes().activeBuildIndex(), 1);
    EXPECT_TRUE(load->isDone());
}

TEST(SceneManager, AnImmediateLoadDiscardsAHeldOne) {
    World world({[](Scene& s) { s.CreateObject("a"); }, [](Scene& s) { s.CreateObject("b"); }});
    auto load = world.engine().scenes().LoadSceneAsync(1);
    // Loads the scene that is already active. What matters is that asking for it drops the pending
    // load of scene 1.
    world.engine().scenes().LoadScene(0);
    // Releasing a discarded load must do nothing; if it still counted, the active index would
    // become 1.
    load->AllowActivation();
    world.Step(2);
    EXPECT_TRUE(load->discarded());
    EXPECT_EQ(world.engine().scenes().activeBuildIndex(), 0);
}

TEST(Scene, ReparentingKeepsTheWorldPlacementAndTemplatesStayWhole) {
    World world([](Scene& s) {
        auto& a = s.CreateObject("a");
        a.transform().set_position({1, 2, 3});
        a.transform().set_localScale({2, 2, 2});
        s.CreateObject("b").transform().set_position({5, 0, 0});
    });
    SceneObject& a = *world.scene().Find("a");
    SceneObject& b = *world.scene().Find("b");
    b.transform().SetParent(&a.transform());
    EXPECT_TRUE(engine::PositionsEqual(b.transform().position(), {5, 0, 0}));
    // The world offset (5,0,0) - (1,2,3) = (4,-2,-3) is divided by the parent's scale of 2, giving
    // (2,-1,-1.5).
    EXPECT_TRUE(engine::PositionsEqual(b.transform().localPosition(), {2, -1, -1.5f}));
    b.transform().SetParent(nullptr);
    // Without a parent, b is a root of the scene again, next to a.
    EXPECT_EQ(world.scene().roots().size(), 2u);

    // A template's root cannot become a root of no scene; its child can be re-parented within it.
    auto tree = engine::MakeTemplate("tree");
    auto child = engine::MakeTemplate("child");
    child->transform().SetParent(&tree->transform());
    // Must leave the tree as it was: with no scene there is no root list to join.
    tree->transform().SetParent(nullptr);
    EXPECT_EQ(tree->childCount(), 1);
    EXPECT_EQ(child->parent(), tree.get());
}

TEST(Scene, AnObjectMovedFirstAmongItsSiblingsKeepsTheOthersInOrder) {
    World world([](Scene& s) {
        auto& panel = s.CreateObject("panel");
        for (const char* name : {"text", "stars", "sheet"}) s.CreateObject(name, &panel);
    });
    SceneObject& panel = *world.scene().Find("panel");
    SceneObject& sheet = *panel.FindChild("sheet");
    // Moves the last of three to the front. The others shift back by one; swapping first and last
    // would give sheet, stars, text instead.
    sheet.transform().SetAsFirstSibling();
    std::vector<std::string> order;
    for (const auto& child : panel.children()) order.push_back(child->name());
    EXPECT_EQ(order, (std::vector<std::string>{"sheet", "text", "stars"}));
    EXPECT_EQ(sheet.transform().GetSiblingIndex(), 0);
}
