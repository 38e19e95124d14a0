// Linked as a JS library (--js-library): the pixels a point SDL gives the canvas. The screen's
// own, but no more than the page's cap (Module.ptMaxPixelRatio, the game's render scale): at a
// ratio of 3 the canvas then holds a quarter of the pixels, which the browser stretches to the
// screen, and everything the game sizes in points keeps its size.
mergeInto(LibraryManager.library, {
  emscripten_get_device_pixel_ratio__sig: 'd',
  emscripten_get_device_pixel_ratio: function () {
    var ratio = (typeof devicePixelRatio == 'number' && devicePixelRatio) || 1;
    var cap = Module['ptMaxPixelRatio'];
    return cap > 0 ? Math.min(ratio, cap) : ratio;
  },
});
