# The application built once for the benchmarks that drive it (module-screen, sauvegarde, volume),
# into build/banc-application, and built again only when a source of the front end changed since.
# Source this file, then `construire_application <repository root>`; the folder is then in
# $BANC_APPLICATION. Two benchmarks started at once wait for the same build.
construire_application() {
  local racine="$1"
  BANC_APPLICATION="$racine/build/banc-application"
  mkdir -p "$racine/build"
  (
    flock 9
    local marque="$BANC_APPLICATION/.construit" debut="$racine/build/banc-application.debut"
    if [ -f "$marque" ] && [ -z "$(find "$racine/frontend" "$racine/vite.config.ts" "$racine/package.json" \
        "$racine/package-lock.json" -newer "$marque" -print -quit)" ]; then
      echo "(application des bancs à jour : build/banc-application)"
      exit 0
    fi
    echo "(construction de l'application des bancs : build/banc-application)"
    # The mark takes the time the build started: a source changed meanwhile is seen next time.
    touch "$debut"
    cd "$racine" && npx vite build --config vite.config.ts --outDir "$BANC_APPLICATION" --emptyOutDir --logLevel warn \
      && mv "$debut" "$marque"
  ) 9>"$racine/build/banc-application.verrou"
}
