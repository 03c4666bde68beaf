#!/bin/sh
# Usage: prepare-run-folder.sh PROGRAM FOLDER
# Makes FOLDER the working folder of a `make run`: when it holds no config.xml yet, the program
# writes one there, the built-in default with the catalogue's dictionary (dictd) and Apertium
# services added and Apertium made current, so that the first Enter translates on this computer. An existing config.xml is the
# user's and is left as it is.
set -e
program=$(realpath "$1")
folder=$2
mkdir -p "$folder"
if [ ! -e "$folder/config.xml" ]; then
  (cd "$folder" && "$program" --add-service "Dictionary on this computer (dictd)" &&
    "$program" --add-service Apertium)
  echo "Created $folder/config.xml with the Apertium and dictionary services on this computer."
fi
