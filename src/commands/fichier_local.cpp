/*
 * Saves a file produced by the page into the product's folder under the user's documents. The
 * folder and file names are first reduced to a small character set, then the content is decoded
 * from base64, and only after that is the folder created and the file written. The answer is the
 * written path. An open afterwards is limited to document extensions, and its failure never fails
 * the save.
 */
#include "commands/fichier_local.hpp"

#include <array>
#include <fstream>
#include <system_error>

#include "identite/identite.hpp"
#include "platform/dossiers.hpp"
#include "platform/processus.hpp"

namespace lumivane::commandes {
namespace fs = std::filesystem;

std::string nettoyerNom(std::string_view nom, std::string_view parDefaut) {
    std::string propre;
    propre.reserve(nom.size());
    for (unsigned char c : nom) {
        const bool garde = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == ' ' ||
                           c == '_' || c == '-' || c == '.';
        // A byte of a multi-byte UTF-8 character: only its lead byte stands for the character.
        if (c >= 0x80 && (c & 0xC0) == 0x80) continue;
        // Continuation bytes were skipped above and a lead byte is not kept, so a two-byte
        // character such as "é" becomes a single "_".
        propre.push_back(garde ? static_cast<char>(c) : '_');
    }
    auto rogner = [&propre](char c) {
        const auto debut = propre.find_first_not_of(c);
        if (debut == std::string::npos) { propre.clear(); return; }
        propre = propre.substr(debut, propre.find_last_not_of(c) - debut + 1);
    };
    // Spaces are trimmed before dots: " ..rapport. " becomes "..rapport." and then "rapport"; a
    // name made only of dots or spaces ends empty and takes the default.
    rogner(' ');
    rogner('.');
    if (propre.empty() || propre == "..") return std::string(parDefaut);
    return propre;
}

std::optional<std::string> decoderBase64(std::string_view texte) {
    // Maps each byte to its 6-bit value in the standard alphabet, or -1 for any byte outside it;
    // the table is built once.
    static const std::array<int, 256> valeurs = [] {
        std::array<int, 256> v{};
        v.fill(-1);
        const std::string_view alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        for (std::size_t i = 0; i < alphabet.size(); ++i) v[static_cast<unsigned char>(alphabet[i])] = static_cast<int>(i);
        return v;
    }();
    std::string octets;
    octets.reserve(texte.size() / 4 * 3 + 3);
    std::uint32_t groupe = 0;
    int n = 0;
    for (unsigned char c : texte) {
        if (c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r') continue;
        if (c == '=') break;
        const int v = valeurs[c];
        if (v < 0) return std::nullopt;
        groupe = (groupe << 6) | static_cast<std::uint32_t>(v);
        // Four characters give 24 bits, emitted as three bytes starting from the most significant
        // end.
        if (++n == 4) {
            octets.push_back(static_cast<char>((groupe >> 16) & 0xFF));
            octets.push_back(static_cast<char>((groupe >> 8) & 0xFF));
            octets.push_back(static_cast<char>(groupe & 0xFF));
            groupe = 0;
            n = 0;
        }
    }
    // A trailing group of 2 or 3 characters carries 12 or 18 bits. "TWE=" stops with n = 3 and
    // groupe = 79236, giving 79236 >> 10 = 77 ("M") and (79236 >> 2) & 0xFF = 0x61 ("a"). A lone
    // character (n = 1) holds too few bits for a byte and is dropped.
    if (n == 2) {
        octets.push_back(static_cast<char>((groupe >> 4) & 0xFF));
    } else if (n == 3) {
        octets.push_back(static_cast<char>((groupe >> 10) & 0xFF));
        octets.push_back(static_cast<char>((groupe >> 2) & 0xFF));
    }
    return octets;
}

fs::path dossierCible() {
    if (auto profil = plateforme::dossierUtilisateur()) return *profil / "Documents";
    if (auto local = plateforme::variableDossier("LOCALAPPDATA")) return *local;
    return plateforme::dossierTemporaire();
}

bool dossierDuProduit(std::string_view dossierPropre) {
    // The comparison is made after cleaning: the product name, made of letters and spaces, passes
    // cleaning unchanged, and an empty or all-dot name has already become the default folder.
    return dossierPropre == identite::NOM_PRODUIT || dossierPropre == DOSSIER_PAR_DEFAUT;
}

bool documentAOuvrir(const fs::path& chemin) {
    // Only ASCII letters are lowered, so "Rapport.PDF" is opened while "rapport.exe" never is.
    std::string extension = chemin.extension().string();
    for (char& c : extension)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return extension == ".pdf" || extension == ".csv" || extension == ".json";
}

ReponseCommande enregistrerFichierLocal(const DemandeEnregistrement& demande) {
    const std::string dossierApp = nettoyerNom(demande.dossierApp, DOSSIER_PAR_DEFAUT);
    // The front end only ever names the product's own folder: any other name is no page of ours.
    if (!dossierDuProduit(dossierApp))
        return ReponseCommande::echec("Dossier refusé : seul le dossier « " + std::string(identite::NOM_PRODUIT) +
                                      " » de l'application est accepté.");
    const std::string nomFichier = nettoyerNom(demande.nomFichier, FICHIER_PAR_DEFAUT);
    // Decoding comes first: a bad content never leaves a folder behind.
    const auto octets = decoderBase64(demande.contenuBase64);
    if (!octets) return ReponseCommande::echec("Caractère base64 invalide");

    const fs::path dossier = dossierCible() / dossierApp;
    std::error_code ec;
    fs::create_directories(dossier, ec);
    if (ec) return ReponseCommande::echec("Création dossier impossible : " + ec.message());

    const fs::path chemin = dossier / nomFichier;
    {
        // trunc replaces any file of the same name in that folder without asking.
        std::ofstream sortie(chemin, std::ios::binary | std::ios::trunc);
        if (!sortie) {
            return ReponseCommande::echec("Écriture fichier impossible : " +
                                          std::error_code(errno, std::generic_category()).message());
        }
        sortie.write(octets->data(), static_cast<std::streamsize>(octets->size()));
        sortie.flush();
        // When errno is zero after a failed write, EIO gives the message an error to describe.
        if (!sortie) {
            return ReponseCommande::echec("Écriture fichier impossible : " +
                                          std::error_code(errno ? errno : EIO, std::generic_category()).message());
        }
    }
    // Opening is a courtesy: a failure to start the program does not undo the save. Only documents
    // are opened, never a file its default program would run.
    if (demande.ouvrirApres && documentAOuvrir(chemin)) (void)plateforme::ouvrirAvecProgrammeParDefaut(chemin.string());
    return ReponseCommande::texte(chemin.string());
}

}  // namespace lumivane::commandes
