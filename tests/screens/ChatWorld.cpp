#include "ChatWorld.h"

#include <memory>
#include <stdexcept>

#include "engine/assets/Template.h"
#include "engine/backend/headless/RecordingMediaBackend.h"
#include "engine/media/MediaSystem.h"
#include "framework/VyrInitView.h"
#include "framework/VyrViewInfoSystem.h"
#include "screens/JOVCallAudioView.h"
#include "screens/JOVMenuView.h"
#include "screens/JVOCallVideoView.h"
#include "screens/JVOVideoPlayer.h"
#include "screens/RegisterChatTypes.h"
#include "tsdk/ads/Runner.h"

namespace chattest {

namespace {

// The type names must match those registered in the constructor or by the engine. Fields such as
// "Canvas/Window" name scene objects by path, so renaming an object means changing the fields that
// point to it.
constexpr const char* kScene = R"({"roots": [
  {"name": "Pool", "components": [{"type": "VyrPoolingGameManager"}]},
  {"name": "ChatData", "components": [
    {"type": "ChatMsgDataSourceMgr"},
    {"type": "ResManager", "fields": {"spriteObjArray": ["Quirra", "avtar"]}}]},
  {"name": "Backdrop", "components": [
    {"type": "engine.VideoPlayer"},
    {"type": "JVOVideoPlayer", "fields": {"videoPlayer": "Backdrop"}}]},
  {"name": "Canvas", "components": [{"type": "engine.Canvas"}, {"type": "engine.EventSystem"}], "children": [
    {"name": "Window", "components": [
      {"type": "engine.RectLayout", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}},
      {"type": "VyrWindow", "fields": {"level": 1, "content": "Canvas/Window"}}]}]},
  {"name": "Init", "components": [{"type": "VyrInitView", "enabled": false,
    "fields": {"ViewInfoSystem": "ChatTest/ViewInfoSystem", "window": "Canvas/Window"}}]}]})";

// The resources take ownership of the template. Malformed JSON throws in parse, so a typing error
// stops the ChatWorld from being built.
void AddTemplate(engine::Runtime& rt, const std::string& path, const std::string& json, bool isScene) {
    rt.GetResources().Add(path, std::make_unique<engine::Template>(nlohmann::json::parse(json), isScene));
}

}  // namespace

ChatWorld::ChatWorld(bool adsFill) {
    engine::Runtime& rt = Rt();
    // Set before the runner starts, so that the first advertisement loads already follow the
    // chosen setting.
    Network().Settings().fillInterstitial = adsFill;
    Network().Settings().fillRewarded = adsFill;
    RegisterChatTypes(rt.Types());
    rt.Types().RegisterComponent<JVOVideoPlayer>("JVOVideoPlayer");
    // These names have to equal "ChatTest." plus the names in the loop below, which builds the
    // component type of each template that way.
    rt.Types().RegisterComponent<StandInScreen<JOVMenuView>>("ChatTest.Menu");
    rt.Types().RegisterComponent<StandInScreen<JOVCallAudioView>>("ChatTest.CallAudio");
    rt.Types().RegisterComponent<StandInScreen<JVOCallVideoView>>("ChatTest.CallVideo");

    // For "Menu" the text becomes an object named "Menu" with an engine.RectLayout and a
    // ChatTest.Menu component. The object name is what TopScreen later returns.
    for (const std::string name : {"Menu", "CallAudio", "CallVideo"}) {
        AddTemplate(rt, "ChatTest/" + name,
                    R"({"name": ")" + name +
                        R"(", "components": [{"type": "engine.RectLayout"}, {"type": "ChatTest.)" + name +
                        R"("}]})",
                    false);
    }
    // Each row pairs the class name a screen is requested by with the resource path of its
    // template.
    auto registry = std::make_unique<VyrViewInfoSystem>();
    registry->ViewInfos = {{"JVOChatView", "Views/JVOChatView"},
                           {"JOVMenuView", "ChatTest/Menu"},
                           {"JOVCallAudioView", "ChatTest/CallAudio"},
                           {"JVOCallVideoView", "ChatTest/CallVideo"}};
    rt.GetResources().Add("ChatTest/ViewInfoSystem", std::move(registry));
    AddTemplate(rt, "Scenes/ChatTest", kScene, true);

    TSDK::Runner::Run();
    rt.LoadScene("ChatTest");
    window = engine::Ref<VyrWindow>(rt.FindFirst<VyrWindow>());
    pool = engine::Ref<VyrPoolingGameManager>(rt.FindFirst<VyrPoolingGameManager>());
    backdrop = engine::Ref<engine::VideoPlayer>(rt.FindFirst<engine::VideoPlayer>());
    // The entry object is disabled, so this also checks that it has recorded itself; tests read
    // the registry through _instance.
    if (!window || !pool || !backdrop || !VyrInitView::_instance)
        throw std::runtime_error("the chat test scene did not load");
    // The ads manager's first frame, then the first loads.
    ads.world.Seconds(1.2);
    // Drops what start-up traced and logged, so that a test sees its own events alone.
    ads.TakeTrace();
    ads.world.ClearLog();
}

engine::Ref<JVOChatView> ChatWorld::OpenChat() {
    return window->ShowSubView<JVOChatView>();
}

// Follows the references without checks, so the view must have its list controller and that
// controller its list.
engine::ListView& ChatWorld::List(JVOChatView& view) const {
    return *view.chatMsgList->mLoopListView;
}

// Needs a live store; a test that destroys the store must call Get itself.
ChatMsgDataSourceMgr& ChatWorld::Store() const {
    return *ChatMsgDataSourceMgr::Get();
}

std::vector<std::string> ChatWorld::Conversation() const {
    std::vector<std::string> lines;
    for (const ChatMsg& msg : Store().mChatMsgList)
        lines.push_back(std::to_string(msg.mPersonId) + ": " + msg.mSrtMsg);
    return lines;
}

// Counts by the instance id of the audio source and by clip name, over the whole recording. The
// number grows during a test and is not reset by a call.
int ChatWorld::OneShots(JVOChatView& view, const std::string& clip) {
    int count = 0;
    auto* recorder = engine::RecordingMediaBackend::Of(ads.world.rt);
    for (const engine::MediaEvent& e : recorder->EventsFor(view.audioSource->GetInstanceId())) {
        if (e.kind == engine::MediaEvent::Kind::AudioOneShot && e.clip == clip)
            ++count;
    }
    return count;
}

std::string ChatWorld::TopScreen() const {
    const engine::Ref<VyrView> top = window->LastView();
    return top ? top->GetName() : "";
}

// Guard turns an exception into a logged error. The count is compared because earlier errors may
// already be there; when the action logs several, the last one is returned.
std::string ChatWorld::FailureOf(const std::function<void()>& action) {
    const std::size_t before = ads.world.Errors().size();
    ads.world.rt.Guard(action);
    const auto errors = ads.world.Errors();
    return errors.size() > before ? errors.back() : "";
}

}  // namespace chattest
