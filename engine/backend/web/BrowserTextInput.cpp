#include "engine/backend/web/BrowserTextInput.h"

#include <SDL2/SDL.h>
#include <emscripten/emscripten.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

#include "engine/core/Limits.h"
#include "engine/core/Ref.h"
#include "engine/runtime/Runtime.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ClickHandler.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/TextField.h"
#include "engine/ui/UiGeometry.h"

// Named parameters instead of EM_ASM's $0..$4, which the pedantic warnings refuse as identifiers.
EM_JS(void, callsim_stand_in_for_field, (float x, float y, float width, float height, const char* text),
      { Module.callsimTextInput.standIn(x, y, width, height, UTF8ToString(text)); });

namespace engine::web {

namespace {

// What the page was last told: the field its input stands in for, where, and with which text.
struct Shown {
    Ref<TextField> field;
    Rect place;
    std::string text;
    // A tap was seen on a field: the next frame tells the page how it went, whatever it was before.
    bool predicted = false;
};

Shown& State() {
    static Shown shown;
    return shown;
}

Vec2 ScreenSize() {
    const Device& device = Runtime::Current().GetDevice();
    return {static_cast<float>(device.screenWidth), static_cast<float>(device.screenHeight)};
}

// The field's bounds in fractions of the canvas from its top-left, as the page places the input.
Rect FractionOfScreen(const TextField& field) {
    const SceneObject& object = field.GetSceneObject();
    const Canvas* canvas = UiGeometry::OuterCanvas(object);
    const Vec2 screen = ScreenSize();
    if (!canvas || screen.x <= 0 || screen.y <= 0)
        return {};
    const Rect bounds = UiGeometry::Place(object).Bounds();
    const Vec2 low = canvas->CanvasToScreen({bounds.x, bounds.y});
    const Vec2 high = canvas->CanvasToScreen({bounds.x + bounds.width, bounds.y + bounds.height});
    const float left = std::min(low.x, high.x), right = std::max(low.x, high.x);
    const float bottom = std::min(low.y, high.y), top = std::max(low.y, high.y);
    return {left / screen.x, 1 - top / screen.y, (right - left) / screen.x, (top - bottom) / screen.y};
}

void TellPage(TextField* field, Shown& shown) {
    shown.field = Ref<TextField>(field);
    if (!field) {
        shown.text.clear();
        EM_ASM({ Module.callsimTextInput.release(); });
        return;
    }
    shown.place = FractionOfScreen(*field);
    shown.text = field->Text();
    const Rect& r = shown.place;
    callsim_stand_in_for_field(r.x, r.y, r.width, r.height, shown.text.c_str());
}

TextField* FocusedField() {
    if (!Runtime::HasCurrent())
        return nullptr;
    EventSystem* events = EventSystem::Current();
    return events ? dynamic_cast<TextField*>(events->Focused()) : nullptr;
}

void Push(const SDL_Event& event) {
    SDL_Event copy = event;
    SDL_PushEvent(&copy);
}

// SDL's text event holds a few bytes: the text goes in pieces cut between code points.
void PushText(std::string_view utf8) {
    constexpr std::size_t kPiece = sizeof(SDL_TextInputEvent::text) - 1;
    while (!utf8.empty()) {
        std::size_t n = std::min(kPiece, utf8.size());
        while (n < utf8.size() && n > 0 && (static_cast<unsigned char>(utf8[n]) & 0xC0) == 0x80)
            --n;
        if (n == 0)
            n = std::min(kPiece, utf8.size());
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        std::memcpy(e.text.text, utf8.data(), n);
        Push(e);
        utf8.remove_prefix(n);
    }
}

}  // namespace

void BrowserTextInput::AfterFrame() {
    Shown& shown = State();
    TextField* field = FocusedField();
    if (shown.predicted || field != shown.field.Get()) {
        shown.predicted = false;
        TellPage(field, shown);
        return;
    }
    if (field && (field->Text() != shown.text || FractionOfScreen(*field) != shown.place))
        TellPage(field, shown);
}

}  // namespace engine::web

// From the page's tap handler (fractions of the canvas from its top-left): 1 when a text field would take a
// tap there, after placing the page's input over it, so the page can focus the input within the tap.
extern "C" EMSCRIPTEN_KEEPALIVE int callsim_text_field_at(float fx, float fy) {
    using namespace engine;
    if (!Runtime::HasCurrent())
        return 0;
    const Vec2 screen = web::ScreenSize();
    const Graphic* hit = UiGeometry::Raycast(Runtime::Current(), {fx * screen.x, (1 - fy) * screen.y});
    if (!hit)
        return 0;
    auto* field = dynamic_cast<TextField*>(UiGeometry::NearestHandler<ClickHandler>(hit->GetSceneObject()));
    if (!field)
        return 0;
    web::Shown& shown = web::State();
    web::TellPage(field, shown);
    // The tap itself is handled by the next frame, which says whether the field took the focus after all
    // (something over the app may take the tap).
    shown.predicted = true;
    return 1;
}

// Text typed into the page's input, as the window's text input: at most what the driver's `type` takes at
// once (0, nothing typed, when longer).
extern "C" EMSCRIPTEN_KEEPALIVE int callsim_text_input(const char* utf8) {
    const std::string_view text = utf8 ? utf8 : "";
    if (text.size() > engine::limits::kDriverTypeBytes)
        return 0;
    engine::web::PushText(text);
    return 1;
}

// An editing key pressed in the page's input (0 backspace, 1 Enter), as the window's key press.
extern "C" EMSCRIPTEN_KEEPALIVE void callsim_edit_key(int key) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    e.key.keysym.sym = key == 1 ? SDLK_RETURN : SDLK_BACKSPACE;
    e.key.keysym.scancode = key == 1 ? SDL_SCANCODE_RETURN : SDL_SCANCODE_BACKSPACE;
    engine::web::Push(e);
}
