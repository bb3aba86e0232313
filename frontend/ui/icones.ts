// The interface icons, carried inside the first script as data addresses: an icon fetched from the
// icons folder only when its screen first opens appears a moment after the screen (the A4 viewer's
// tool bar did). The names are those of scripts/copier-icones.mjs, which also writes the same files
// into the icons folder; a test keeps the two tables equal.
import {
  Award, Building2, CalendarDays, Check, ChevronLeft, CircleHelp, Copy, Download, ExternalLink, Eye, FileDown,
  FileText, GraduationCap, House, Image, Info, Landmark, LayoutGrid, List, Lock, Maximize, Menu, Minimize, Moon,
  Package, PanelLeftClose, PanelLeftOpen, Pencil, Plus, Printer, RotateCcw, Save, ScrollText, Settings, Share2,
  ShieldAlert, ShieldCheck, SlidersHorizontal, Sparkles, Sun, Trash2, Upload, Users, X,
} from 'lucide-static';

export const SVG_ICONES: Readonly<Record<string, string>> = {
  // shell
  accueil: House,
  menu: Menu,
  'bouton-plus': LayoutGrid,
  cadenas: Lock,
  parametres: Settings,
  journal: ScrollText,
  formation: GraduationCap,
  aide: CircleHelp,
  info: Info,
  'mode-sombre': Moon,
  'mode-clair': Sun,
  'chevron-gauche': ChevronLeft,
  fermer: X,
  'panneau-replier': PanelLeftClose,
  'panneau-deplier': PanelLeftOpen,
  bouclier: ShieldCheck,
  alerte: ShieldAlert,
  exemples: Sparkles,
  image: Image,
  retablir: RotateCcw,
  enregistrer: Save,
  structure: Building2,
  reglages: SlidersHorizontal,
  // modules
  calendrier: CalendarDays,
  liste: List,
  inventaire: Package,
  equipe: Users,
  banque: Landmark,
  // module screen and documents
  importer: Upload,
  exporter: Download,
  apercu: Eye,
  document: FileText,
  corbeille: Trash2,
  crayon: Pencil,
  imprimer: Printer,
  partage: Share2,
  ajouter: Plus,
  // other screens
  copier: Copy,
  check: Check,
  diplome: GraduationCap,
  certificat: Award,
  // A4 viewer
  'plein-ecran': Maximize,
  reduire: Minimize,
  externe: ExternalLink,
  'pdf-enregistrer': FileDown,
};

const adresses = new Map<string, string>();

/** The CSS image of an icon: its data address when bundled, else the file of the icons folder. */
export function imageIcone(nom: string): string {
  let adresse = adresses.get(nom);
  if (adresse === undefined) {
    const svg = SVG_ICONES[nom];
    adresse = svg ? `url("data:image/svg+xml,${encodeURIComponent(svg.trim())}")` : `url(icones/${nom}.svg)`;
    adresses.set(nom, adresse);
  }
  return adresse;
}
