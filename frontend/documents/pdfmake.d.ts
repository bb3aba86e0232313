// The browser build of the PDF builder ships no type declarations; these cover what we call.
declare module 'pdfmake/build/pdfmake' {
  interface DocumentPdfmake {
    getBase64(rappel: (base64: string) => void): void;
  }
  interface Pdfmake {
    createPdf(
      definition: object,
      dispositionsTableaux?: object,
      polices?: Record<string, Record<string, string>>,
      vfs?: Record<string, string>,
    ): DocumentPdfmake;
  }
  const pdfMake: Pdfmake;
  export default pdfMake;
}

declare module 'pdfmake/build/vfs_fonts' {
  const vfs: Record<string, string> | { pdfMake: { vfs: Record<string, string> } };
  export default vfs;
}
