// Runs inside the module before main (emcc --pre-js), on the page's thread only: the hidden <input> that
// brings up a phone's on-screen keyboard for the app's text fields (BrowserTextInput). A tap on a field
// focuses it within the tap's own handler, as iOS requires; what is typed into it goes to the app as the
// window's text input, backspace and Enter; the app's frames place it over the focused field and blur it
// when the field loses the focus.
if (typeof ENVIRONMENT_IS_PTHREAD === 'undefined' || !ENVIRONMENT_IS_PTHREAD) {
  Module.preRun = Module.preRun || [];
  Module.preRun.push(function () {
    const canvas = Module.canvas;
    const input = document.createElement('input');
    input.id = 'callsim-text-input';
    input.type = 'text';
    input.tabIndex = -1;
    input.autocomplete = 'off';
    input.spellcheck = false;
    input.enterKeyHint = 'done';
    input.setAttribute('autocapitalize', 'off');
    input.setAttribute('autocorrect', 'off');
    input.setAttribute('aria-label', 'Text');
    // Over the field, but not seen (the app draws the text) and not hit (every tap goes to the canvas, so
    // the app sees it as in the window). 16 px: iOS zooms the page into a focused input set smaller.
    input.style.cssText = 'position: fixed; left: 0; top: 0; width: 1px; height: 1px; margin: 0; padding: 0;' +
      ' border: 0; outline: none; opacity: 0; background: transparent; color: transparent;' +
      ' caret-color: transparent; font-size: 16px; pointer-events: none; z-index: 1;';
    document.body.appendChild(input);

    // The code points of the value the app's field was last known to hold.
    let known = [];
    let composing = false;
    const wake = function () { if (Module._callsim_wake) Module._callsim_wake(); };
    const editKey = function (key) { Module._callsim_edit_key(key); wake(); };
    // What the input now holds against what the field holds: the removed tail as backspaces, the new tail
    // as typed text (an edit away from the end, as an autocorrection is, comes out the same way).
    const forward = function () {
      const now = Array.from(input.value);
      let same = 0;
      while (same < now.length && same < known.length && now[same] === known[same])
        same++;
      for (let i = known.length; i > same; i--)
        editKey(0);
      const added = now.slice(same).join('');
      if (added && !Module.ccall('callsim_text_input', 'number', ['string'], [added])) {
        console.warn('callsim: ' + added.length + ' characters typed at once are more than a field takes');
        input.value = known.slice(0, same).join('');
        known = known.slice(0, same);
        return;
      }
      known = now;
      wake();
    };
    input.addEventListener('input', forward);
    input.addEventListener('compositionstart', function () { composing = true; });
    input.addEventListener('compositionend', function () { composing = false; forward(); });
    // The keys pressed in the input reach the app through the input alone, not also as the window's keys.
    const keep = function (event) {
      event.stopPropagation();
      if (event.type === 'keydown' && event.key === 'Enter' && !event.isComposing) {
        event.preventDefault();
        editKey(1);
      }
    };
    for (const type of ['keydown', 'keypress', 'keyup'])
      input.addEventListener(type, keep);

    Module.callsimTextInput = {
      input: input,
      // Over the field at fractions of the canvas from its top-left, holding the field's text.
      standIn: function (left, top, width, height, text) {
        const box = canvas.getBoundingClientRect();
        input.style.left = box.left + left * box.width + 'px';
        input.style.top = box.top + top * box.height + 'px';
        input.style.width = Math.max(1, width * box.width) + 'px';
        input.style.height = Math.max(1, height * box.height) + 'px';
        if (!composing && input.value !== text) {
          input.value = text;
          known = Array.from(text);
        }
        if (document.activeElement !== input)
          input.focus({ preventScroll: true });
      },
      release: function () {
        known = [];
        if (document.activeElement === input)
          input.blur();
      },
    };
    // The tap's own handler: the app takes the tap in its next frame, too late for iOS to open the keyboard.
    const tapped = function (x, y) {
      if (!Module._callsim_text_field_at)
        return;
      const box = canvas.getBoundingClientRect();
      if (box.width > 0 && box.height > 0)
        Module._callsim_text_field_at((x - box.left) / box.width, (y - box.top) / box.height);
    };
    canvas.addEventListener('touchend', function (event) {
      if (event.changedTouches.length === 1 && event.touches.length === 0)
        tapped(event.changedTouches[0].clientX, event.changedTouches[0].clientY);
    });
    canvas.addEventListener('mouseup', function (event) { tapped(event.clientX, event.clientY); });
  });
}
