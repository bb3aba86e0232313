// Runs before the first paint, ahead of the style sheet and the application: the page starts in the
// theme last chosen on this device, so a dark installation never flashes a light page while the
// application loads. The application reads the same key again once it knows the account.
(function () {
  try {
    if (localStorage.getItem('zerpal-theme') === 'sombre') document.documentElement.setAttribute('data-theme', 'sombre');
  } catch (e) {
    /* storage refused: the light theme of the document stays */
  }
})();
