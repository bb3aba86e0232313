#!/bin/sh
# Printed at the end of every build: the executable's size and the embedded front end's size.
printf "Taille de l'exécutable : %s octets\n" "$(stat -c %s "$1")"
printf "Taille du front (dist/) : %s octets\n" "$(du -sb "$2" | cut -f1)"
