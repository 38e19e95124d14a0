// Linked into patrol-town.js ahead of the program (--pre-js): the progress folder lives in the
// browser's IndexedDB. It is read back before main runs, and written out by Module.ptSave: a
// few seconds after play, when the tab is put away and when the game ends.
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  FS.mkdir('/progress');
  FS.mount(IDBFS, {}, '/progress');
  addRunDependency('progress');
  FS.syncfs(true, function (err) {
    // Without the browser's storage (a private window, say) the game still plays, unsaved.
    if (err) console.warn('patrol-town: saved progress could not be read: ' + err);
    removeRunDependency('progress');
  });
});

(function () {
  var saving = false, again = false;
  Module.ptSave = function () {
    if (saving) {
      again = true;
      return;
    }
    saving = true;
    FS.syncfs(false, function (err) {
      saving = false;
      if (err) console.warn('patrol-town: progress could not be saved: ' + err);
      if (Module.ptSaved) Module.ptSaved(err);
      if (again) {
        again = false;
        Module.ptSave();
      }
    });
  };
})();
